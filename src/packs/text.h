#pragma once
// Text from pack files is outside input: what is quoted or logged is bounded and valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "../platform/outcome_text.h"
#include "../platform/text_forms.h"

namespace packs {

// At most `maxBytes` bytes of valid UTF-8 (an ellipsis marks a cut), invalid bytes as "\xNN" and
// control characters as "\n", "\t" or "\xNN".
std::string safeText(std::string_view s, std::size_t maxBytes = 200);

std::string lower(std::string_view s);
bool endsWith(std::string_view s, std::string_view tail);

// A pack's or a world's name as people are shown it, in a card, a list, the log or a terminal: the
// game's formatting codes, controls, line separators and bidi controls left out (see plainName()).
std::string shownName(std::string_view raw, std::size_t maxBytes = 200);

}  // namespace packs
