#pragma once
// SHA-256 and HMAC-SHA-256, for sealing what an import writes into a game folder so that recovery
// can tell its own journal and markers from planted ones. Not for speed: the inputs are a few KiB.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace packs {

std::array<std::uint8_t, 32> sha256(std::string_view data);
// The keyed digest of `message` under `key`, as 64 lower-case hex digits.
std::string hmacHex(std::string_view key, std::string_view message);

}  // namespace packs
