#pragma once
// The desktop has no store app: a store link becomes the store's web page there, both when it is
// opened and when the share stand-in offers it.
#include <string>
#include <string_view>

namespace host {

inline std::string desktopAddress(const std::string& link) {
    constexpr std::string_view kMarket = "market://details?";
    if (link.rfind(kMarket, 0) == 0) return "https://play.google.com/store/apps/details?" + link.substr(kMarket.size());
    return link;
}

}  // namespace host
