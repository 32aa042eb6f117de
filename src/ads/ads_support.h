#pragma once
// Small helpers shared by the ad operations of ADS.
#include <charconv>
#include <cmath>
#include <string>
#include <utility>

#include "platform/platform.h"

namespace ads_support {

// Makes an SDK callback that may be called on any thread: it only queues the call for the main
// thread, where it runs unless the component is gone by then. It is made on the main thread and
// takes the component's token there, so the SDK's thread never reads the component, which may be
// destroyed while that thread is delivering.
template <class F>
auto onMainThread(AliveToken token, F fn) {
    Services* services = &app();
    return [services, token = std::move(token), fn = std::move(fn)](const auto&... args) {
        services->postToMain(token, [fn, args...] { fn(args...); });
    };
}

// The default text form of a number: the shortest that reads back the same ("10", "0.5").
inline std::string number(double v) {
    char buf[64];
    std::to_chars_result r;
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v));
    else
        r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace ads_support
