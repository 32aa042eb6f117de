#pragma once
// Files handed to the app from outside: opened with it from a file manager, a browser or a chat app
// (the system offers the app for pack files), picked in the system's file chooser, or, on the
// desktop, named on the command line or dropped onto the window. The platform checks each file's
// name first, then streams it off the main thread into a file of its own in app storage
// (`storage/incoming/`), and keeps what it did until the app takes it, so a file that arrives while
// the splash screens run waits for the main scene. The app is handed a stored path, never the bytes.
#include <cstdint>
#include <string>

struct IncomingFile {
    enum class State {
        Stored,      // kept at `path`, whole
        NotAPack,    // its name does not end in .mcpack, .mcaddon, .mctemplate, .mcworld or .zip: nothing was read
        TooLarge,    // larger than the limit: nothing was kept
        Unreadable,  // not a regular file, or it could not be read: nothing was kept
        NotStored,   // it could not be written into app storage (no room left): nothing was kept
    };
    State state = State::Unreadable;
    // The file's name as the sender gives it. It comes from outside: it may hold separators, control
    // characters or nothing at all, so it is never used as a path or shown as it stands.
    std::string name;
    std::string path;        // where it is kept in app storage, when stored
    std::uint64_t size = 0;  // as far as it is known
    std::string error;       // why it was not kept, for the log
};

class IncomingFiles {
public:
    virtual ~IncomingFiles() = default;
    // The oldest file handed over and not yet taken; false when there is none.
    virtual bool take(IncomingFile& out) = 0;
    // Opens the system's file chooser for pack files. A chosen file arrives like any other; a
    // cancelled chooser hands over nothing.
    virtual void choose() = 0;
    // Files larger than this are not kept (the game's own limit for a pack file).
    virtual std::uint64_t limit() const = 0;
    // The stored copy of a file the game refused is of no more use: it goes. Only files that were
    // taken in are removed.
    virtual void discard(const std::string& storedPath) = 0;
};

// The folder of app storage incoming files are kept in, so that a file of the user's never takes
// the place of one of the app's add-ons.
inline constexpr const char* kIncomingFolder = "incoming";

// The name a file from outside is kept under: its last path element without control characters,
// the pack ending in lower case, at most 120 bytes. Empty when it does not end in .mcpack,
// .mcaddon, .mctemplate, .mcworld or .zip (in any case; a .zip only to be told which ending it needs).
std::string incomingName(const std::string& sentName);

// The name of the user's file a stored copy was taken from: the intake keeps a second "pack.mcpack"
// as "pack (2).mcpack", and this gives "pack.mcpack" back (any other name as it is), so that what is
// named after the file is named after the user's, not after the numbered copy.
std::string unnumberedName(const std::string& storedName);

// The sent name as it may be shown or printed: valid UTF-8 with line breaks, other control
// characters, terminal escapes and markup brackets dropped, at most 200 bytes ("?" when nothing is
// left).
std::string shownIncomingName(const std::string& sentName);
