#pragma once
// What importing one file did, as data: the file's own refusal or, for each pack found in it, what
// became of it. One set of types from the importer to the screen: the packs library fills them, the
// platform hands them over as they are, and each reader words them its own way (the app through its
// text table, the command line and the log through the importer's words).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace packs {

enum class PackKind { Behavior, Resource, Skin, WorldTemplate };

// The game folder's subfolder for a kind: "behavior_packs", "resource_packs", "skin_packs",
// "world_templates".
const char* kindFolder(PackKind kind);

// The game folder's subfolder for worlds.
inline constexpr const char* kWorldsFolder = "minecraftWorlds";

// Why a file, or one pack in it, was not imported. `detail`, `fault`, `error` and `count` fill in the
// words. A new reason is one value here and one row in each language's words table
// (platform/outcome_text_*.cpp): a table that lacks the row does not compile.
enum class Why {
    None,
    NoFile,               // nothing at the path
    NotAFile,             // a folder or a device
    NotInStorage,         // outside the folder files may be taken from
    WrongExtension,       // detail: the name
    TooLarge,             // count: the limit in bytes
    NotZip,               // not an archive at all
    OtherArchive,         // detail: "RAR", "7z", "gzip"
    JavaEdition,          // a pack or mod of the other edition of the game
    NotAPackWorld,        // a ZIP of a world
    NotAPackPictures,     // a ZIP of pictures only
    NotAPackFiles,        // count: files, none a manifest
    NestedFolder,         // detail: the folder that holds the pack folders
    UnsafeName,           // detail: the entry name (bounded)
    DuplicateName,        // detail: the entry name
    TooManyEntries,       // count: the limit
    UnpacksTooLarge,      // count: the limit in bytes
    NestedTooDeep,        // count: the limit
    Damaged,              // detail: what the archive reader said
    ManifestUnreadable,   // detail: the parser's words
    ManifestField,        // detail: the field ("header.uuid")
    FormatVersion,        // detail: the value as written (bounded)
    ModuleType,           // detail: the type (bounded)
    SkinFormat,           // a skin pack whose format_version is not 1 or 2
    GameFolderOutside,    // detail: the subfolder that leads out of the game folder
    WriteFailed,          // detail: which step and what the system said
    Cancelled,            // the import was stopped before it changed anything
    NoZipLibrary,         // detail: what the loader said
    FileAndFolder,        // detail: the entry name that is both
    SameUuidTwice,        // detail: where the copy that is taken lies in the file
    LockUnusable,         // detail: what the system said of the game folder's lock
    UndoFailed,           // detail: the pack folder that may be damaged; kept: where its backup is
    UndoFailedNew,        // detail: the pack folder this import may have left half in place
    JavaWorld,            // a world of the other edition of the game
    WorldInFolder,        // detail: the folder the world is zipped in
    NoLevelDat,           // a .mcworld without level.dat at its root
    LevelDatDamaged,      // detail: what the reader found
    LevelDatPointer,      // level.dat is a Git LFS pointer text, not the file
    ZipEnding,            // detail: the ending the file should have (".mcworld")
    PackNotWorld,         // detail: the ending a pack file has (".mcpack")
    CutShort,             // a ZIP whose end is missing: the download stopped before the end
    CopyUnreadable,       // the app's own copy of the file cannot be read: fault, error say what failed
    GameRunning,          // detail: the game's program; something already in the game folder would change
    NoRoom,               // count: the bytes the import needs; detail: what is free, in words ("200 MiB")
    Bomb,                 // fault: what no real file shows (EntriesOverlap, RatioTooHigh)
    InstalledUnreadable,  // detail: a folder of the game folder whose pack cannot be read
    Last = InstalledUnreadable,
};

// What exactly went wrong, as a code that each language words for itself: the words never carry
// English text from a library or the system. `detail` keeps what is no word of ours (an entry name, a
// folder, a field): the fault's words put it where they say {path}, or before them.
enum class Fault {
    None,
    // The archive
    ZipDirectory,        // its directory cannot be read
    ZipInconsistent,     // its entries disagree with its directory
    ZipChecksum,         // an entry fails its checksum
    ZipCompression,      // an entry is compressed in a way that cannot be read
    ZipEncrypted,        // an entry is encrypted
    ZipEndsEarly,        // it ends too early
    ZipData,             // an entry's compressed data is broken
    ZipUnreadable,       // it cannot be read to its end
    ZipEntryUnreadable,  // an entry's name or size cannot be read
    // A manifest or a level.dat
    LargerThan,       // count: the limit in bytes
    NestedTooDeeply,  // the JSON nests deeper than the reader goes
    JsonSyntax,       // count: the byte at which the JSON stops making sense
    NotJsonObject,
    ShorterThanHeader,
    NoLevelData,
    ShorterThanSays,
    NbtTooLarge,
    NbtTooDeep,  // count: the byte
    NbtTooMany,
    NbtEndsEarly,  // count: the byte
    NbtBadTag,     // count: the byte
    NbtNotCompound,
    NoValue,  // a field that is not there at all
    // An entry name that cannot be unpacked safely
    EmptyName,
    AbsolutePath,
    DriveLetter,
    ControlCharacter,
    StepOut,
    EmptyPart,
    // Writing into the game folder; detail: the path, relative to the game folder
    MakeFolder,
    WriteFile,
    SyncFile,
    RenameFile,
    NotAFolder,
    NameUnusable,
    CannotReplace,
    StagedTwice,
    Taken,
    OutsideGameFolder,
    GameFolderUnmade,
    // The zip library; detail: its file name
    LibraryMissing,
    LibraryIncomplete,
    // The app's own copy of the file
    ReadCopy,
    // What no real archive shows, at any size
    ZipSizeMismatch,  // an entry holds other than the bytes its directory declares
    StoredSizes,      // detail: a stored entry whose packed and unpacked sizes differ
    EntriesOverlap,   // the entries' packed bytes add up to more than the file
    RatioTooHigh,     // detail: the entry; count: how many times its packed size it unpacks to
    Last = RatioTooHigh,
};

struct Refusal {
    Refusal() = default;
    Refusal(Why w, std::string d = {}, std::uint64_t c = 0, std::string k = {})
        : why(w), detail(std::move(d)), count(c), kept(std::move(k)) {}
    // A refusal whose detail is a fault of ours to word, and what the system said (an errno), if any.
    static Refusal of(Why w, Fault f, std::string d = {}, int e = 0, std::uint64_t c = 0) {
        Refusal r(w, std::move(d), c);
        r.fault = f;
        r.error = e;
        return r;
    }
    Why why = Why::None;
    std::string detail;
    std::uint64_t count = 0;
    std::string kept;  // UndoFailed: the folder, relative to the game folder, that holds the backup
    Fault fault = Fault::None;
    int error = 0;  // the system's error number (errno) behind it; 0 for none
    explicit operator bool() const { return why != Why::None; }
};

enum class Result { Imported, Replaced, AlreadyThere, Refused };

// A pack that the file depends on and that neither the file nor the game holds.
struct Need {
    std::string uuid;
    std::string version;  // "1.0.0"; empty when the dependency names none
};

struct PackItem {
    Result result = Result::Refused;
    std::string where;  // where the pack is in the file: "BP/manifest.json", "x.mcpack > manifest.json"
    std::string name;   // header.name (bounded), or what texts/en_US.lang makes of it; empty when the
                        // manifest could not be read
    // What the pack's texts/*.lang files make of header.name, by the game's language code ("ru_RU"),
    // when header.name is a key of them ("pack.name"), as the game shows it.
    std::vector<std::pair<std::string, std::string>> localNames;
    std::string uuid;
    std::string version;   // "1.2.0" or the version text as written
    std::string previous;  // the version that was in the game (replaced or already there)
    PackKind kind = PackKind::Behavior;
    std::string folder;  // relative to the game folder: "behavior_packs/MyPack"; empty when refused
    std::vector<Need> needs;
    Refusal refusal;  // when refused
};

// A pack a world carries in its own behavior_packs/ or resource_packs/ (it stays inside the world),
// or one its world_behavior_packs.json / world_resource_packs.json names without carrying it.
struct WorldPack {
    PackKind kind = PackKind::Behavior;
    std::string name;  // header.name of a carried pack (its folder when the manifest cannot be read);
                       // for a named one, the name of the game's copy when it has one
    std::string uuid;
    std::string version;
    bool carried = false;
    bool inGame = false;    // named only, and the game folder holds that pack
    bool fromFile = false;  // named only, and the same file brings that pack into the game
    // A carried pack's texts/*.lang names for header.name, as PackItem::localNames.
    std::vector<std::pair<std::string, std::string>> localNames;
};

// An entry of a world's pack list.
struct WorldPackRef {
    std::string uuid;  // lower case
    std::string version;
};

struct WorldItem {
    Result result = Result::Refused;  // Imported or Refused
    std::string where;                // where the world is in the file: "" (the file itself), "World/", "a.mcworld"
    std::string name;                 // the level name for people, formatting codes left out (bounded)
    std::string rawName;              // the level name as written, formatting codes and all (bounded)
    std::string folder;               // relative to the game folder: "minecraftWorlds/Ab12Cd34Ef56"; empty when refused
    std::string icon;                 // relative to the game folder, when the world has a world_icon.jpeg
    std::string minimumVersion;       // the game version it needs: "1.20.30"; empty when it does not say
    std::string lastPlayed;           // the version it was last played with
    std::vector<WorldPack> packs;     // carried ones first, then those only named
    bool noTerrain = false;           // no db/ folder: the game makes new land from the world's seed
    bool gameOlder = false;           // the game receiving it is known to be older than minimumVersion
    bool education = false;           // made in the education edition
    Refusal refusal;                  // when refused
};

struct FileOutcome {
    std::string file;  // the file's name, as handed over
    Refusal refusal;   // the whole file was refused: nothing in it was looked at further
    std::vector<PackItem> packs;
    std::vector<WorldItem> worlds;  // at most one imported
    std::size_t worldsLeft = 0;     // further worlds in an add-on: the game imports one per file
    // The game was running: what went in shows after it starts again.
    bool gameRunning = false;

    // Every pack and world found was imported, replaced or already in the game.
    bool ok() const;
    // Something was written into the game folder.
    bool changedGame() const;
    // Some pack or world of it is in the game: imported, replaced or already there. A copy of a file
    // of which nothing is is of no more use.
    bool anyInGame() const;
};

}  // namespace packs
