#include "skins/pack_archive.h"

#include <array>
#include <limits>
#include <stdexcept>

namespace skins {

namespace {

const std::array<std::uint32_t, 256>& crcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

bool safeName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.back() == '/' || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos || name.find(':') != std::string::npos)
        return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

// 1980-01-01 00:00, the earliest a zip can say: the pack's bytes do not depend on the clock.
constexpr std::uint16_t kDosTime = 0;
constexpr std::uint16_t kDosDate = (1 << 5) | 1;

}  // namespace

std::uint32_t crc32(ByteView bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::uint8_t b : bytes) c = crcTable()[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void PackArchive::add(const std::string& name, ByteView bytes) {
    if (!safeName(name)) throw std::invalid_argument("Pack entry name not allowed: " + name);
    for (const Entry& e : m_entries)
        if (e.name == name) throw std::invalid_argument("Pack entry twice: " + name);
    if (bytes.size() >= std::numeric_limits<std::uint32_t>::max() || name.size() > 0xFFFF)
        throw std::invalid_argument("Pack entry too large: " + name);
    m_entries.push_back({name, std::vector<std::uint8_t>(bytes.begin(), bytes.end()), crc32(bytes)});
}

void PackArchive::add(const std::string& name, const std::string& text) {
    add(name, ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::vector<std::uint8_t> PackArchive::bytes() const {
    std::vector<std::uint8_t> out;
    std::vector<std::uint32_t> offsets;
    for (const Entry& e : m_entries) {
        offsets.push_back(std::uint32_t(out.size()));
        put32(out, 0x04034b50);  // local file header
        put16(out, 20);          // version needed: 2.0
        put16(out, 1 << 11);     // names are UTF-8
        put16(out, 0);           // stored
        put16(out, kDosTime);
        put16(out, kDosDate);
        put32(out, e.crc);
        put32(out, std::uint32_t(e.data.size()));
        put32(out, std::uint32_t(e.data.size()));
        put16(out, std::uint32_t(e.name.size()));
        put16(out, 0);
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.insert(out.end(), e.data.begin(), e.data.end());
    }
    const std::uint32_t directory = std::uint32_t(out.size());
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& e = m_entries[i];
        put32(out, 0x02014b50);  // central directory header
        put16(out, 20);          // made by: 2.0
        put16(out, 20);
        put16(out, 1 << 11);
        put16(out, 0);
        put16(out, kDosTime);
        put16(out, kDosDate);
        put32(out, e.crc);
        put32(out, std::uint32_t(e.data.size()));
        put32(out, std::uint32_t(e.data.size()));
        put16(out, std::uint32_t(e.name.size()));
        put16(out, 0);  // extra
        put16(out, 0);  // comment
        put16(out, 0);  // disk
        put16(out, 0);  // internal attributes
        put32(out, 0);  // external attributes
        put32(out, offsets[i]);
        out.insert(out.end(), e.name.begin(), e.name.end());
    }
    const std::uint32_t directorySize = std::uint32_t(out.size()) - directory;
    put32(out, 0x06054b50);  // end of central directory
    put16(out, 0);
    put16(out, 0);
    put16(out, std::uint32_t(m_entries.size()));
    put16(out, std::uint32_t(m_entries.size()));
    put32(out, directorySize);
    put32(out, directory);
    put16(out, 0);
    if (out.size() >= std::numeric_limits<std::uint32_t>::max()) throw std::length_error("Pack too large");
    return out;
}

}  // namespace skins
