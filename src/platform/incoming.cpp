#include "incoming.h"

#include <cstdint>

#include "text_forms.h"

namespace {

bool endsWithNoCase(const std::string& s, const std::string& lowerEnd) {
    if (s.size() < lowerEnd.size()) return false;
    for (std::size_t i = 0; i < lowerEnd.size(); ++i) {
        char c = s[s.size() - lowerEnd.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lowerEnd[i]) return false;
    }
    return true;
}

// Length of the UTF-8 sequence at s[i] that a shown name may hold, or 0.
std::size_t nameCharLength(const std::string& s, std::size_t i) {
    const std::size_t n = utf8Length(s, i);
    if (n != 2 && n != 3) return n;
    std::uint32_t cp = n == 2 ? (static_cast<unsigned char>(s[i]) & 0x1F) : (static_cast<unsigned char>(s[i]) & 0x0F);
    for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    // C1 controls (U+0080 to U+009F) include the terminal's one-byte escape introducers.
    if (cp >= 0x80 && cp <= 0x9F) return 0;
    // Line and paragraph separators break a line as a newline does.
    if (cp == 0x2028 || cp == 0x2029) return 0;
    // Bidi controls and marks could turn the words around the name (a printed line, a card).
    if ((cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0x200E || cp == 0x200F ||
        cp == 0x061C)
        return 0;
    return n;
}

// Valid UTF-8 without control characters; anything else is dropped.
std::string clean(const std::string& s, bool dropMarkup) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = nameCharLength(s, i);
        if (n == 0) {
            ++i;
            continue;
        }
        const auto c = static_cast<unsigned char>(s[i]);
        const bool control = n == 1 && (c < 0x20 || c == 0x7f);
        const bool markup = n == 1 && dropMarkup && (c == '<' || c == '>');
        if (!control && !markup) out.append(s, i, n);
        i += n;
    }
    return out;
}

std::string cutAt(std::string s, std::size_t bytes) {
    if (s.size() <= bytes) return s;
    std::size_t cut = bytes;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    s.resize(cut);
    return s;
}

}  // namespace

std::string incomingName(const std::string& sentName) {
    const auto slash = sentName.find_last_of("/\\");
    std::string name = clean(slash == std::string::npos ? sentName : sentName.substr(slash + 1), false);
    std::erase(name, ':');
    std::string ending;
    // A .zip is taken in too, so that the game's rule can say which ending it should have.
    for (const char* e : {".mcpack", ".mcaddon", ".mctemplate", ".mcworld", ".zip"})
        if (endsWithNoCase(name, e)) ending = e;
    if (ending.empty()) return {};
    std::string stem = name.substr(0, name.size() - ending.size());
    // No hidden file, and nothing that reads as a folder of its own.
    while (!stem.empty() && (stem.front() == ' ' || stem.front() == '.')) stem.erase(0, 1);
    while (!stem.empty() && (stem.back() == ' ' || stem.back() == '.')) stem.pop_back();
    stem = cutAt(stem, 120 - ending.size());
    if (stem.empty()) stem = "pack";
    return stem + ending;
}

std::string unnumberedName(const std::string& storedName) {
    const auto dot = storedName.rfind('.');
    if (dot == std::string::npos || dot < 4 || storedName[dot - 1] != ')') return storedName;
    const auto open = storedName.rfind(" (", dot);
    if (open == std::string::npos || open + 3 > dot - 1) return storedName;
    const std::string number = storedName.substr(open + 2, dot - 1 - (open + 2));
    if (number.empty() || number.size() > 9 || number[0] == '0' ||
        number.find_first_not_of("0123456789") != std::string::npos || std::stoi(number) < 2)
        return storedName;
    return storedName.substr(0, open) + storedName.substr(dot);
}

std::string shownIncomingName(const std::string& sentName) {
    std::string out = clean(sentName, true);
    if (out.size() > 200) out = cutAt(out, 200) + "...";
    return out.empty() ? std::string("?") : out;
}
