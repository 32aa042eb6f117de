#include "catalogue/texts.h"

#include <map>

#include "platform/text_forms.h"

namespace texts {

namespace {

std::string_view find(std::span<const TextEntry> table, std::string_view key) {
    for (const TextEntry& e : table)
        if (e.key == key) return e.text;
    return {};
}

std::string held(std::string_view part, const char* opening) {
    std::string clean = withoutBidiControls(part);
    if (!rightToLeft() || clean.empty()) return clean;
    return opening + clean + "\u2069";
}

}  // namespace

std::string withoutBidiControls(std::string_view s) {
    return ::withoutBidiControls(s);
}

std::string isolate(std::string_view part) {
    return held(part, "\u2068");
}

std::string isolateLeftToRight(std::string_view part) {
    return held(part, "\u2066");
}

std::span<const TextEntry> table(DisplayLanguage language) {
    switch (language) {
        case DisplayLanguage::Russian:
            return russian();
        case DisplayLanguage::Spanish:
            return spanish();
        case DisplayLanguage::Portuguese:
            return portuguese();
        case DisplayLanguage::Arabic:
            return arabic();
        case DisplayLanguage::English:
            break;
    }
    return english();
}

std::string get(std::string_view key) {
    return get(key, displayLanguage());
}

std::string get(std::string_view key, DisplayLanguage language) {
    std::string_view text = find(table(language), key);
    if (text.empty()) text = find(english(), key);
    return std::string(text);
}

std::string format(std::string_view key, std::initializer_list<std::string_view> args) {
    const std::string pattern = get(key);
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' && pattern[i + 1] >= '0' &&
            pattern[i + 1] <= '9') {
            const std::size_t n = static_cast<std::size_t>(pattern[i + 1] - '0');
            if (n < args.size()) out += isolate(*(args.begin() + n));
            i += 2;
            continue;
        }
        out += pattern[i];
    }
    return out;
}

std::string_view keyOfEnglish(std::string_view english) {
    static const std::map<std::string_view, std::string_view> byText = [] {
        std::map<std::string_view, std::string_view> m;
        for (const TextEntry& e : texts::english()) m.emplace(e.text, e.key);
        return m;
    }();
    const auto it = byText.find(english);
    return it == byText.end() ? std::string_view{} : it->second;
}

const char* languageCode() {
    return ::languageCode(displayLanguage());
}

bool rightToLeft() {
    return displayLanguage() == DisplayLanguage::Arabic;
}

}  // namespace texts
