#pragma once
// Small helpers shared by the ad operations of ADS.
#include <string>
#include <utility>

#include "platform/services.h"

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

}  // namespace ads_support
