#pragma once
// The app's privacy policy: five fixed pieces with the display name between each two.
#include <array>
#include <string>
#include <string_view>

namespace policy_text {

extern const std::array<std::string_view, 5> kPieces;

// The whole text, with the display name in its four places.
std::string build(const std::string& displayName);

}  // namespace policy_text
