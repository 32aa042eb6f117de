#pragma once
// The text forms of numbers and colours that the app, the engine and the tools all use.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "types.h"

// Shortest text that reads back to the same number ("10", "0.5", "1234.5"): the default text form
// of a number in log lines and events.
std::string formatNumber(double v);
std::string formatNumber(float v);

// "#RRGGBB" (or, with alpha allowed, also "#RRGGBBAA") to a colour; full alpha when it has none.
// False, and `out` untouched, when the text does not parse.
bool parseHexColor(std::string_view text, Color& out, bool alphaAllowed = false);

// Length of the well-formed UTF-8 sequence that begins at s[i] (no overlong form, no surrogate, nothing
// past U+10FFFF), or 0 when none does.
std::size_t utf8Length(std::string_view s, std::size_t i);

// The text with every "{key}" replaced by its value; where a value is empty, " ({key})" goes whole, so
// that an optional detail leaves no empty brackets behind.
std::string fillPlaceholders(std::string text, const std::vector<std::pair<std::string_view, std::string>>& values);

// The text without bidi controls: embeddings, overrides and isolates (U+202A to U+202E, U+2066 to
// U+2069), which could turn the text after it around or close an isolate early.
std::string withoutBidiControls(std::string_view s);

// A name from outside (a pack's or a world's) as people are shown it: the game's formatting codes
// ("§" and the character after it) left out, control characters, C1 controls, line and paragraph
// separators and bidi controls and marks left out or, where they part words, made a space, spaces at
// either end trimmed, bytes that are no UTF-8 shown as "\xNN", at most `maxBytes` bytes (an ellipsis
// marks a cut). Such a name
// cannot break a line, reach a terminal as a control sequence or turn the words around it.
std::string plainName(std::string_view raw, std::size_t maxBytes = 200);

// Text from outside, to be put into a label's text, which reads "<b>" and "</b>" as bold: "<", ">"
// and "&" as the entities "&lt;", "&gt;" and "&amp;", which the label shows (and gives a screen
// reader) as the characters, so that a name holding "<b>" is shown as written.
std::string escapeMarkup(std::string_view s);
// A label's text as it reads: the bold marks left out, the three entities as their characters, and
// each line break as `lineBreak`.
std::string withoutMarkup(std::string_view s, char lineBreak = '\n');
