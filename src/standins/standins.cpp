#include "standins.h"

namespace standins {

AdsControl* install(engine::Engine& engine, const Options& options) {
    installAndroid(engine, options);
    installGallery(engine, options);
    return installAds(engine, options);
}

}  // namespace standins
