// English.
#include "words.h"

namespace packs {

const Words& wordsEn() {
    static const Words w{
        {"behaviour pack", "resource pack", "skin pack", "world template"},
        {
            "",
            "there is no such file",
            "it is not a file",
            "the file is not in app storage",
            "the game opens only .mcpack, .mcaddon, .mctemplate and .mcworld files",
            "the file is larger than {size}",
            "this file is not a pack: packs are ZIP archives and this is none",
            "this is a {detail} archive, not a ZIP: packs are ZIP archives",
            "this is a Java edition pack; it does not work in this game",
            "this file is not a pack (it is a ZIP of a world: open it as a .mcworld file)",
            "this file is not a pack (it is a ZIP of pictures)",
            "this file is not a pack (it is a ZIP of {count} files, none of them a manifest.json)",
            "the pack is zipped inside a second folder: zip its contents",
            "it holds a file name that leads outside its folder ({detail})",
            "it holds the file {detail} twice",
            "it holds more than {count} files",
            "it unpacks to more than {size}",
            "it holds archives inside archives more than {count} deep",
            "the file is damaged ({detail})",
            "its manifest.json cannot be read ({detail})",
            "its manifest.json lacks a valid {detail}",
            "its manifest.json has format_version {detail}; the game reads 1, 2 and 3",
            "its manifest.json has no module of a kind the game knows ({detail})",
            "a skin pack needs format_version 1 or 2",
            "the game folder's {detail} leads outside it",
            "it could not be written into the game folder ({detail})",
            "the import was stopped before it changed anything",
            "this device cannot open ZIP archives: the zip library is missing ({detail})",
            "it holds {detail} both as a file and as a folder",
            "the file holds this pack twice; the copy at {detail} is the one taken",
            "the game folder cannot be locked against a second import ({detail}): nothing was changed",
            "it could not be written into the game folder, and putting the old pack back failed: {detail} may be "
            "damaged; its backup is kept in {kept}",
            "it could not be written into the game folder, and taking it out again failed: {detail} may be left half "
            "in place",
            "this world is for the Java edition; convert it to this edition first",
            "the world is zipped inside its folder ({detail}): zip the world's contents, not its folder",
            "there is no level.dat at the root of the file: it is not a whole world",
            "its level.dat cannot be read ({detail})",
            "its level.dat is a Git LFS pointer, not the world's data: download the world's real files",
            "the game opens files by their ending: rename it from .zip to {detail}",
            "this file holds a pack, not a world: rename it to end in {detail}",
            "the game folder holds {detail}, which cannot be read: it may be this very pack, so no second copy was put "
            "beside it",
        },
        "{kind} \xE2\x80\x9C{name}\xE2\x80\x9D {version} imported into {folder}",
        "{kind} \xE2\x80\x9C{name}\xE2\x80\x9D updated from {previous} to {version}",
        "{kind} \xE2\x80\x9C{name}\xE2\x80\x9D {version} is already in the game",
        "\xE2\x80\x9C{name}\xE2\x80\x9D was not imported: {reason}",
        "{where} was not imported: {reason}",
        "needs the pack {uuid} {version}: install it too",
        "needs the pack {uuid}: install it too",
        "Imported into the game",
        "Already in the game",
        "Imported; needs another pack",
        "Partly imported",
        "Not imported",
        "world \xE2\x80\x9C{name}\xE2\x80\x9D imported into {folder}",
        "a world imported into {folder}",
        "world \xE2\x80\x9C{name}\xE2\x80\x9D was not imported: {reason}",
        "the world {where} was not imported: {reason}",
        "carries the {kind} \xE2\x80\x9C{name}\xE2\x80\x9D {version} (it stays inside the world)",
        "uses the {kind} \xE2\x80\x9C{name}\xE2\x80\x9D {version}, which the game already has",
        "uses the {kind} {uuid} {version}, which it does not carry: install it too",
        "needs Minecraft {version} or newer: update the game first",
        "last played with Minecraft {version}",
        "holds no saved land (no db folder): the game makes new land from the world's seed",
        "was made in Minecraft Education",
        "the file holds {count} more worlds: the game imports one world from a file",
        "World imported",
    };
    return w;
}

}  // namespace packs
