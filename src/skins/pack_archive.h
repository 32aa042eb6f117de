#pragma once
// A zip file written whole in memory, entries stored as they are: enough for a pack the app puts
// together itself (a few small pictures and texts), and the same bytes for the same entries.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

namespace skins {

class PackArchive {
public:
    // Entry names are relative, with '/' between folders; a name that could leave the pack's folder
    // (absolute, "..", a backslash) or repeat another is refused with std::invalid_argument.
    void add(const std::string& name, ByteView bytes);
    void add(const std::string& name, const std::string& text);
    std::vector<std::uint8_t> bytes() const;

private:
    struct Entry {
        std::string name;
        std::vector<std::uint8_t> data;
        std::uint32_t crc = 0;
    };
    std::vector<Entry> m_entries;
};

std::uint32_t crc32(ByteView bytes);

}  // namespace skins
