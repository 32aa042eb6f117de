#include "standins/standins.h"

namespace standins {
void installGallery(engine::Engine&, const Options&) {}
}  // namespace standins
