// English.
#include "outcome_text.h"

namespace packs {

namespace {

// Fills the fields of Words by position, so each text must stand at the place its enum value or
// field has in the header. The build checks only the lengths of the four braced tables: two
// swapped reasons still compile and tell the user the wrong thing. Slot 0 of the reasons and of
// the faults is empty, while slot 0 of the system texts words an errno without a text of its own.
// Neighbouring literals with no comma between them are one entry, so a comma lost between two
// reasons merges them, and the count check then stops the build.
constexpr Words kWords{
    {"behaviour pack", "resource pack", "skin pack", "world template"},
    {
        "",
        "there is no such file",
        "it is not a file",
        "the file is not in app storage",
        "the game opens only .mcpack, .mcaddon, .mctemplate and .mcworld files",
        "the file is larger than {size}",
        "this file is not a pack the game can open (a pack is a ZIP archive, and this file is not one): download "
        "the pack again from its author's page, as a .mcpack or .mcaddon file",
        "this is a {detail} archive, not a ZIP: packs are ZIP archives",
        "this is a Java edition pack; it does not work in this game",
        "this file is not a pack (it is a ZIP of a world: open it as a .mcworld file)",
        "this file is not a pack (it is a ZIP of pictures)",
        "this file is not a pack (it is a ZIP of {plural:one file, which is not a manifest.json|# files, none of "
        "them a manifest.json})",
        "the pack is zipped inside a second folder: zip its contents",
        "it holds a file name that leads outside its folder ({detail})",
        "it holds the file {detail} twice",
        "it holds more than {plural:# file|# files}",
        "it unpacks to more than {size}",
        "it holds archives inside archives more than {plural:# level|# levels} deep",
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
        "this file is cut short: its download stopped before the end. Download it again from its author's page",
        "the app could not read its own copy of the file ({detail}); the file itself may be sound: try again",
        "the game is running ({detail}) and keeps what it holds open: close the game, then press Install again",
        "it needs {size} on the game folder's disk and {detail} is free: make room, then press Install again",
        "it is not a real pack or world: {detail}",
        "the game folder holds {detail}, which cannot be read: it may be this very pack, so no second copy was put "
        "beside it: make that folder readable again, or take it out of the game folder, and import the file again",
    },
    {
        "",
        "its directory cannot be read",
        "its entries disagree with its directory",
        "an entry fails its checksum",
        "an entry is compressed in a way that cannot be read",
        "an entry is encrypted",
        "it ends too early",
        "an entry's compressed data is broken",
        "it cannot be read to its end",
        "an entry's name or size cannot be read",
        "it is larger than {size}",
        "it is nested too deeply",
        "it is not valid JSON at byte {count}",
        "it is not a JSON object",
        "it is shorter than its header",
        "it holds no level data",
        "it is shorter than its header says",
        "it is too large",
        "it nests too deep at byte {count}",
        "it holds too many values",
        "it ends early at byte {count}",
        "it holds an unknown tag at byte {count}",
        "it does not begin with a compound",
        "none",
        "an empty name",
        "an absolute path",
        "a drive letter",
        "a control character",
        "a step out of its folder (..)",
        "an empty or '.' part",
        "cannot make the folder {path}",
        "cannot write {path}",
        "cannot sync {path}",
        "cannot rename {path}",
        "{path} is not a folder",
        "the folder name {path} cannot be used",
        "{path} cannot be replaced",
        "{path} is staged twice",
        "{path} is taken",
        "a folder outside the game folder",
        "the game folder cannot be made",
        "{path} is not installed",
        "{path} lacks a function this app uses",
        "reading it failed",
        "an entry holds other than the bytes its directory declares",
        "{path}: its packed and unpacked sizes differ, which a stored entry cannot",
        "its entries overlap one another, so the same bytes would unpack many times",
        "{path} unpacks to {count} times its packed size, more than a ZIP can pack",
    },
    {
        "system error {code}",
        "there is no space left on the disk",
        "the disk quota is used up",
        "permission is denied",
        "the disk is read-only",
        "the disk reports an input/output error",
        "too many files are open",
        "a name is too long",
        "it is not there",
        "it is already there",
        "a file or a link stands where a folder should be",
    },
    "{kind} “{name}” {version} imported into {folder}",                                   // imported
    "{kind} “{name}” updated from {previous} to {version}",                               // replaced
    "{kind} “{name}” {version} is already in the game",                                   // already
    "“{name}” was not imported: {reason}",                                                // refused
    "{where} was not imported: {reason}",                                                 // refusedUnnamed
    "needs the pack {uuid} {version}: install it too",                                    // need
    "needs the pack {uuid}: install it too",                                              // needUnversioned
    "Imported into the game",                                                             // headImported
    "Already in the game",                                                                // headAlready
    "Imported; needs another pack",                                                       // headNeeds
    "Partly imported",                                                                    // headPartly
    "Not imported",                                                                       // headRefused
    "world “{name}” imported into {folder}",                                              // worldImported
    "a world imported into {folder}",                                                     // worldImportedUnnamed
    "world “{name}” was not imported: {reason}",                                          // worldRefused
    "the world {where} was not imported: {reason}",                                       // worldRefusedUnnamed
    "carries the {kind} “{name}” {version} (it stays inside the world)",                  // worldCarries
    "uses the {kind} “{name}” {version}, which the game already has",                     // worldUsesInGame
    "uses the {kind} “{name}” {version}, which this file brings into the game",           // worldUsesFromFile
    "uses the {kind} {uuid} {version}, which it does not carry: install it too",          // worldUses
    "needs Minecraft {version} or newer",                                                 // worldNeedsVersion
    "needs Minecraft {version} or newer, and this game is older: update the game first",  // worldNeedsUpdate
    "last played with Minecraft {version}",                                               // worldLastPlayed
    "holds no saved land (no db folder): the game makes new land from the world's seed",  // worldNoTerrain
    "was made in Minecraft Education",                                                    // worldEducation
    "the file holds {plural:# more world|# more worlds}: the game imports one world from a file",  // worldsLeft
    "World imported",                                                                              // headWorld
    "It shows in the game after the game starts again.",                                           // afterRestart
};

}  // namespace

// Hands out the table by reference, with no copy and no work at run time. The table is constexpr
// with static storage, so the reference stays good for the whole run and can be used even while
// other globals are still being set up. The unnamed namespace keeps kWords local to this source
// file, which is why the Spanish table can carry the same name inside packs without a clash at
// link time; this function is the way in from outside. The texts come back with their placeholders
// still unfilled.
const Words& wordsEn() {
    return kWords;
}

}  // namespace packs
