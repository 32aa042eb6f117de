#pragma once
// Read-only view of a zip archive held in memory, for checking and unpacking packs.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"

struct zip;

namespace standins {

struct ZipEntry {
    std::string name;
    std::uint64_t size = 0;  // uncompressed, as the archive declares it
    bool folder = false;     // a name ending in '/'
};

class ZipArchive {
public:
    // The bytes must outlive the archive. Empty pointer with the reason in `error` when they do not
    // open as a zip.
    static std::unique_ptr<ZipArchive> open(ByteView bytes, std::string& error);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    const std::vector<ZipEntry>& entries() const { return m_entries; }
    // Reads one entry whole; false (with the reason) when it does not read back as declared or is
    // larger than `limit`.
    bool read(std::size_t index, std::uint64_t limit, Bytes& out, std::string& error) const;

private:
    explicit ZipArchive(zip* z) : m_zip(z) {}
    zip* m_zip;
    std::vector<ZipEntry> m_entries;
};

// Why an entry name may not be unpacked (absolute, "..", backslash, ...), or empty when it may.
std::string unsafeEntryName(const std::string& name);

// The bytes begin as a zip's first local header does.
bool looksLikeZip(ByteView bytes);

}  // namespace standins
