#pragma once
// The gallery saver of this machine: an album is a folder under the pictures folder, a picture a PNG
// file in it.
#include <set>
#include <string>
#include <string_view>

#include "platform/gallery.h"
#include "platform/services.h"
#include "platform/types.h"

namespace standins {

class FolderGallery final : public GallerySaver {
public:
    // Albums are created under picturesDir; every call is recorded and refusals logged on services.
    FolderGallery(std::string picturesDir, Services& services);

    GalleryPermission SaveImageToGallery(ByteView bytes, const std::string& album, const std::string& fileName,
                                         std::function<void(bool success, const std::string& path)> onSaved) override;

    const std::string& picturesDir() const { return m_root; }

private:
    // The stored file's path, or empty with the reason in `why`.
    std::string store(ByteView bytes, const std::string& album, const std::string& fileName, std::string& why);

    std::string m_root;
    Services& m_services;
    std::set<std::string> m_swept;  // album folders already cleared of unfinished saves
};

// A PNG signature followed by a well-formed IHDR chunk (length, type, non-zero size, CRC).
bool isPng(ByteView bytes);
// A single path component: not empty, no separator, no "..", no control characters.
bool isPlainName(std::string_view name);
// "name (n).ext" for the n-th alternative of "name.ext".
std::string alternativeName(const std::string& fileName, int n);

}  // namespace standins
