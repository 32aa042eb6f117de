#include "text_forms.h"

#include <charconv>
#include <cmath>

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
