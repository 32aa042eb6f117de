#include "host/render/png_file.h"

#include <png.h>

#include <cstdint>

namespace host::render {

QImage readPngFile(const std::string& path, std::uint64_t maxDecodedBytes) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return {};
    // Blue, green, red, alpha in memory is a 32-bit ARGB pixel on a little-endian machine.
    png.format = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    const std::uint64_t bytes = std::uint64_t(png.width) * png.height * 4;
    if (png.width == 0 || png.height == 0 || png.width > 0x7fff || png.height > 0x7fff || bytes > maxDecodedBytes) {
        png_image_free(&png);
        return {};
    }
    QImage image(int(png.width), int(png.height), QImage::Format_ARGB32);
    if (image.isNull()) {
        png_image_free(&png);
        return {};
    }
    if (!png_image_finish_read(&png, nullptr, image.bits(), static_cast<png_int_32>(image.bytesPerLine()), nullptr)) {
        png_image_free(&png);
        return {};
    }
    image.convertTo(QImage::Format_ARGB32_Premultiplied);  // in place: no second copy of the pixels
    return image;
}

}  // namespace host::render
