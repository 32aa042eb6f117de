#pragma once
// Files handed to the app from outside: opened with it from a file manager, a browser or a chat app
// (the system offers the app for pack files), picked in the system's file chooser, or, on the
// desktop, named on the command line or dropped onto the window. The platform reads each one off the
// main thread, up to its size limit, and keeps it until the app takes it, so a file that arrives
// while the splash screens run waits for the main scene.
#include <cstdint>
#include <string>

#include "types.h"

struct IncomingFile {
    // The file's name as the sender gives it. It comes from outside: it may hold separators, control
    // characters or nothing at all, so it is never used as a path as it stands.
    std::string name;
    bool read = false;  // the whole file is in `bytes`
    bool tooLarge = false;
    std::uint64_t size = 0;  // as far as it is known; the bytes' count when read
    std::string error;       // why it was not read, for the log
    Bytes bytes;
};

class IncomingFiles {
public:
    virtual ~IncomingFiles() = default;
    // The oldest file handed over and not yet taken; false when there is none.
    virtual bool take(IncomingFile& out) = 0;
    // Opens the system's file chooser for pack files. A chosen file arrives like any other; a
    // cancelled chooser hands over nothing.
    virtual void choose() = 0;
    // Files larger than this are not read (the game's own limit for a pack file).
    virtual std::uint64_t limit() const = 0;
};
