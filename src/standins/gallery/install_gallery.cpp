#include <cstdlib>

#include "standins/gallery/folder_gallery.h"
#include "standins/standins.h"

namespace standins {

namespace {
// Headless runs, and runs given a data folder, keep everything inside it; otherwise the user's
// pictures folder.
std::string picturesFolder(const Options& options) {
    if (!options.headless && !options.picturesInData) {
        if (const char* dir = std::getenv("XDG_PICTURES_DIR"); dir && *dir) return dir;
        if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/Pictures";
    }
    return options.dataDir + "/Pictures";
}
}  // namespace

void installGallery(engine::Engine& engine, const Options& options) {
    engine.setGallery(std::make_unique<FolderGallery>(picturesFolder(options), engine));
}

}  // namespace standins
