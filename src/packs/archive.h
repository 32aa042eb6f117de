#pragma once
// A pack archive read from its file by streaming: the central directory is held, entries are read
// in pieces, never whole.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../platform/pack_outcome.h"

struct zip;

namespace packs {

// What went wrong reading an archive, as a code for the words: a defect of the file, or, with
// `copy`, a failure to read the app's own copy of it (the system's error in `error`), which says
// nothing of the file.
struct Defect {
    Fault fault = Fault::None;
    int error = 0;
    bool copy = false;
};

struct Entry {
    std::string name;          // with '\' taken as '/', as archivers on Windows write it
    std::uint64_t size = 0;    // uncompressed, as the archive declares it
    std::uint64_t packed = 0;  // its bytes in the archive, as declared
    int method = 0;            // how it is packed: 0 stored, 8 deflated, ...
    bool sizeDeclared = true;  // the directory gives `size` (it nearly always does)
    bool folder = false;       // a name ending in '/'
};

class Archive {
public:
    enum class Opened { Ok, NotZip, CutShort, Damaged, Unreadable, TooManyEntries, NoLibrary };
    // Empty pointer when the file does not open as an archive of at most `maxEntries` entries:
    // `why` says which (a file of another kind, a ZIP cut short before its directory, a damaged
    // archive, a copy that cannot be read, one that declares more entries, a device without the zip
    // library) and `error` says what the reader found. The count the archive declares is checked before its directory
    // is read, so a directory of millions of entries costs nothing; an archive whose entries disagree with its
    // directory is damaged.
    static std::unique_ptr<Archive> open(const std::string& path, std::uint64_t maxEntries, Opened& why, Defect& error);
    // The same within the importer's own entry limit (20,000): `notZip` tells a file of another kind.
    static std::unique_ptr<Archive> open(const std::string& path, bool& notZip, Defect& error);
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    const std::vector<Entry>& entries() const { return m_entries; }

    enum class Read { Ok, Damaged, Unreadable, TooLarge, WriteFailed };
    // Unreadable: the app's copy could not be read (error.copy); WriteFailed: `fd` could not be written
    // (error.error).
    // Streams one entry to the open file descriptor; at most `limit` bytes (its real size, not the
    // declared one: a lying header cannot get past it). `done` gets the bytes written. An entry that
    // holds more or fewer bytes than its directory declares is damaged.
    Read extract(std::size_t index, int fd, std::uint64_t limit, std::uint64_t& done, Defect& error) const;
    // Reads a small entry (a manifest) into memory.
    Read readText(std::size_t index, std::uint64_t limit, std::string& out, Defect& error) const;

private:
    explicit Archive(zip* z) : m_zip(z) {}
    template <class Sink>
    Read stream(std::size_t index, std::uint64_t limit, std::uint64_t& done, Defect& error, Sink sink) const;
    zip* m_zip;
    std::vector<Entry> m_entries;
};

// Why an entry name may not be unpacked (absolute, a drive letter, "..", a control character, an
// empty or "." segment), or Fault::None when it may.
Fault unsafeEntryName(const std::string& name);

// How many entries a ZIP declares in its end records (the 64-bit ones when present), or nullopt when
// they cannot be found or are not consistent with the file's size.
std::optional<std::uint64_t> declaredEntries(const std::string& path);

// What the first bytes of a file say it is: "zip", "RAR", "7z", "gzip", or "" for anything else; also
// "" when the file cannot be read, and then `readError`, if given, gets the system's error.
std::string archiveKind(const std::string& path, int* readError = nullptr);

}  // namespace packs
