#pragma once
// Every text the app shows around its content, in the five display languages. Each language keeps
// its texts in one table of its own (texts_en.cpp, texts_ru.cpp, ...), under the same keys; a key a
// language lacks falls back to English. The language is the display-language rule's, asked anew on
// every call.
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "catalogue/language.h"

struct TextEntry {
    std::string_view key;
    std::string_view text;
};

namespace texts {

std::span<const TextEntry> english();
std::span<const TextEntry> russian();
std::span<const TextEntry> spanish();
std::span<const TextEntry> portuguese();
std::span<const TextEntry> arabic();
std::span<const TextEntry> table(DisplayLanguage language);

// The text of the key in the display language.
std::string get(std::string_view key);
// The same in a given language (what the app writes for the game in every language at once).
std::string get(std::string_view key, DisplayLanguage language);
// The same with "{0}", "{1}", ... replaced by the arguments.
std::string format(std::string_view key, std::initializer_list<std::string_view> args);
// The key whose English text this is, or empty: scenes are written in English.
std::string_view keyOfEnglish(std::string_view english);

// "en", "ru", "es", "pt" or "ar".
const char* languageCode();
// Arabic is read and laid out from right to left.
bool rightToLeft();

}  // namespace texts
