#include "host/render/jpeg_file.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include "host/render/png_file.h"

namespace host::render {

namespace {

constexpr long kMaxFileBytes = 16l << 20;
constexpr std::uint64_t kMaxDecodedBytes = 64u << 20;
// A progressive picture is drawn in scans; a real one has about ten. A file that repeats scans
// (each costs a pass over the whole picture) is turned down past this many.
constexpr int kMaxScans = 64;

struct Failure {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

void fail(j_common_ptr info) {
    std::longjmp(reinterpret_cast<Failure*>(info->err)->jump, 1);
}

void quiet(j_common_ptr, int) {}
void quietMessage(j_common_ptr) {}

void countScans(j_common_ptr info) {
    if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans) fail(info);
}

// Decodes into rows of RGB bytes in a buffer of malloc's. Plain C objects only between the
// setjmp and any longjmp back to it, so that nothing with a destructor is skipped.
unsigned char* decode(std::FILE* f, unsigned& width, unsigned& height) {
    jpeg_decompress_struct info;
    Failure failure;
    info.err = jpeg_std_error(&failure.mgr);
    failure.mgr.error_exit = fail;
    failure.mgr.emit_message = quiet;
    failure.mgr.output_message = quietMessage;
    unsigned char* volatile pixels = nullptr;
    if (setjmp(failure.jump)) {
        jpeg_destroy_decompress(&info);
        std::free(pixels);
        return nullptr;
    }
    jpeg_create_decompress(&info);
    // What the library holds for the picture (a progressive one keeps all its coefficients) stays
    // within the decoded bound; past it the library fails rather than spill to the disk.
    info.mem->max_memory_to_use = long(kMaxDecodedBytes);
    jpeg_progress_mgr progress{};
    progress.progress_monitor = countScans;
    info.progress = &progress;
    jpeg_stdio_src(&info, f);
    jpeg_read_header(&info, TRUE);
    // Straight into the toolkit's 32-bit pixel (blue, green, red, unused in memory), so that the
    // decoded picture is held once.
    info.out_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > 0x7fff || info.image_height > 0x7fff ||
        std::uint64_t(info.image_width) * info.image_height * 4 > kMaxDecodedBytes) {
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    jpeg_start_decompress(&info);
    width = info.output_width;
    height = info.output_height;
    const std::size_t stride = std::size_t(width) * 4;
    if (info.output_components != 4) {
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    pixels = static_cast<unsigned char*>(std::malloc(stride * height));
    if (!pixels) {
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return pixels;
}

bool startsWith(const std::string& path, const unsigned char* magic, std::size_t n) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char head[8] = {};
    const std::size_t got = std::fread(head, 1, n, f);
    std::fclose(f);
    return got == n && std::memcmp(head, magic, n) == 0;
}

}  // namespace

QImage readJpegFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {};
    if (std::fseek(f, 0, SEEK_END) != 0 || std::ftell(f) > kMaxFileBytes || std::fseek(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        return {};
    }
    unsigned width = 0, height = 0;
    unsigned char* pixels = decode(f, width, height);
    std::fclose(f);
    if (!pixels) return {};
    // The library fills the unused byte with 0xFF: every pixel is opaque, premultiplied as it stands.
    QImage image(pixels, int(width), int(height), int(width) * 4, QImage::Format_ARGB32_Premultiplied, std::free,
                 pixels);
    if (image.isNull()) std::free(pixels);
    return image;
}

QImage readPictureFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {};
    const bool small = std::fseek(f, 0, SEEK_END) == 0 && std::ftell(f) <= kMaxFileBytes;
    std::fclose(f);
    if (!small) return {};
    static const unsigned char kJpeg[] = {0xFF, 0xD8, 0xFF};
    static const unsigned char kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (startsWith(path, kJpeg, sizeof kJpeg)) return readJpegFile(path);
    if (startsWith(path, kPng, sizeof kPng)) return readPngFile(path, kMaxDecodedBytes);
    return {};
}

}  // namespace host::render
