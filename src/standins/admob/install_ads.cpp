#include "standins/standins.h"

namespace standins {
AdsControl* installAds(engine::Engine&, const Options&) { return nullptr; }
}  // namespace standins
