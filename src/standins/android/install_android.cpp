#include "standins/standins.h"

namespace standins {
void installAndroid(engine::Engine&, const Options&) {}
}  // namespace standins
