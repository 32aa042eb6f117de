#pragma once
// Saves image bytes as a picture into a named album of the phone's gallery.
#include <functional>
#include <string>

#include "types.h"

enum class GalleryPermission { Denied, Granted, ShouldAsk };

class GallerySaver {
public:
    virtual ~GallerySaver() = default;
    virtual GalleryPermission SaveImageToGallery(
        ByteView bytes, const std::string& album, const std::string& fileName,
        std::function<void(bool success, const std::string& path)> onSaved = {}) = 0;
};
