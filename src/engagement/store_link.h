#pragma once
// The app's page in the store, as the rating prompt opens it and the share sheet sends it.
#include <string>

#include "platform/services.h"

inline std::string storeLink() {
    return "market://details?id=" + app().system().packageId();
}
