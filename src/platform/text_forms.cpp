#include "text_forms.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

std::string formatNumber(double v) {
    char buf[64];
    std::to_chars_result r;
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v));
    else
        r = std::to_chars(buf, buf + sizeof buf, v);  // shortest round-trip form
    return std::string(buf, r.ptr);
}

std::string formatNumber(float v) {
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e7f) return formatNumber(static_cast<double>(v));
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

namespace {
int hexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}
}  // namespace

bool parseHexColor(std::string_view text, Color& out, bool alphaAllowed) {
    if ((text.size() != 7 && !(alphaAllowed && text.size() == 9)) || text[0] != '#') return false;
    float v[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < (text.size() - 1) / 2; ++i) {
        const int hi = hexDigit(text[1 + i * 2]), lo = hexDigit(text[2 + i * 2]);
        if (hi < 0 || lo < 0) return false;
        v[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

std::size_t utf8Length(std::string_view s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n;
    std::uint32_t cp;
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const auto d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (d & 0x3F);
    }
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

std::string fillPlaceholders(std::string t, const std::vector<std::pair<std::string_view, std::string>>& values) {
    // One pass over the text: a value is never read again, so a name that holds "{folder}" stays as
    // written.
    std::string out;
    out.reserve(t.size());
    for (std::size_t i = 0; i < t.size();) {
        bool filled = false;
        for (const auto& [key, value] : values) {
            const std::string k = "{" + std::string(key) + "}";
            const std::string optional = " (" + k + ")";
            if (value.empty() && t.compare(i, optional.size(), optional) == 0) {
                i += optional.size();
                filled = true;
                break;
            }
            if (t.compare(i, k.size(), k) == 0) {
                out += value;
                i += k.size();
                filled = true;
                break;
            }
        }
        if (!filled) out += t[i++];
    }
    return out;
}

namespace {

// The code point of the well-formed sequence of `n` bytes at s[i].
std::uint32_t codePoint(std::string_view s, std::size_t i, std::size_t n) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return cp;
}

bool bidiControl(std::uint32_t cp) {
    return (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

}  // namespace

std::string withoutBidiControls(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = utf8Length(s, i);
        if (n == 3 && bidiControl(codePoint(s, i, n))) {
            i += 3;
            continue;
        }
        const std::size_t take = n == 0 ? 1 : n;
        out.append(s.substr(i, take));
        i += take;
    }
    return out;
}

std::string plainName(std::string_view raw, std::size_t maxBytes) {
    std::string s;
    for (std::size_t i = 0; i < raw.size();) {
        const std::size_t n = utf8Length(raw, i);
        if (n == 0) {  // not UTF-8: shown as its value
            static const char* hex = "0123456789abcdef";
            const auto c = static_cast<unsigned char>(raw[i++]);
            s += std::string("\\x") + hex[c >> 4] + hex[c & 15];
            continue;
        }
        const std::uint32_t cp = codePoint(raw, i, n);
        i += n;
        if (cp == 0xA7) {
            // A formatting code: the character after the sign goes with it, whatever it is.
            if (i < raw.size()) i += std::max<std::size_t>(1, utf8Length(raw, i));
            continue;
        }
        // Controls, line and paragraph separators part words: one space, so that the name is one line.
        if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029) {
            if (s.empty() || s.back() != ' ') s += ' ';
            continue;
        }
        // Bidi controls and marks: nothing.
        if (bidiControl(cp) || cp == 0x200E || cp == 0x200F || cp == 0x061C) continue;
        s.append(raw.substr(i - n, n));
    }
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    s = s.substr(first, s.find_last_not_of(' ') - first + 1);
    if (s.size() <= maxBytes) return s;
    std::size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    return s.substr(0, cut) + "\xE2\x80\xA6";
}

std::string withoutMarkup(std::string_view s, char lineBreak) {
    static constexpr std::pair<std::string_view, char> kEntities[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}};
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        if (s.compare(i, 3, "<b>") == 0) {
            i += 3;
            continue;
        }
        if (s.compare(i, 4, "</b>") == 0) {
            i += 4;
            continue;
        }
        bool entity = false;
        for (const auto& [name, ch] : kEntities)
            if (s.compare(i, name.size(), name) == 0) {
                out += ch;
                i += name.size();
                entity = true;
                break;
            }
        if (entity) continue;
        out += s[i] == '\n' ? lineBreak : s[i];
        ++i;
    }
    return out;
}

std::string escapeMarkup(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (const char c : s) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            default:
                out += c;
        }
    }
    return out;
}
