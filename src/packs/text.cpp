#include "text.h"

#include <algorithm>
#include <cstdint>

namespace packs {

std::string safeText(std::string_view s, std::size_t maxBytes) {
    static const char* hex = "0123456789abcdef";
    std::string r;
    r.reserve(std::min(s.size(), maxBytes) + 8);
    for (std::size_t i = 0; i < s.size();) {
        std::string piece;
        const std::size_t n = utf8Length(s, i);
        const auto c = static_cast<unsigned char>(s[i]);
        if (n == 0 || c < 0x20 || c == 0x7F) {
            if (c == '\n')
                piece = "\\n";
            else if (c == '\t')
                piece = "\\t";
            else
                piece = std::string("\\x") + hex[c >> 4] + hex[c & 15];
            i += 1;
        } else {
            piece.assign(s.substr(i, n));
            i += n;
        }
        if (r.size() + piece.size() > maxBytes) return r + "\xE2\x80\xA6";
        r += piece;
    }
    return r;
}

std::string lower(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

std::string sizeText(std::uint64_t bytes) {
    if (bytes >= (1ull << 30) && bytes % (1ull << 30) == 0) return std::to_string(bytes >> 30) + " GiB";
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    // Other sizes to a tenth of the largest unit that holds them: "1.3 GiB", "200.5 MiB".
    auto tenths = [&](int shift, const char* unit) {
        const std::uint64_t t = (bytes * 10 + (1ull << shift) / 2) >> shift;
        return std::to_string(t / 10) + "." + std::to_string(t % 10) + " " + unit;
    };
    if (bytes >= (1ull << 30) && bytes < (1ull << 60)) return tenths(30, "GiB");
    if (bytes >= (1u << 20)) return bytes < (1ull << 60) ? tenths(20, "MiB") : std::to_string(bytes >> 30) + " GiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace packs
