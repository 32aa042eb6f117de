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

std::string shownName(std::string_view raw, std::size_t maxBytes) {
    return plainName(raw, maxBytes);
}

}  // namespace packs
