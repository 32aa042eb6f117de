/*
 * Saves PNG pictures into album folders under one root, keeping files that are already there.
 * SaveImageToGallery checks the album name, the file name and the bytes in turn, and only then
 * calls store, which stages the bytes once and places them under the first free name. An empty
 * path stands for failure throughout, with the reason carried beside it in why.
 */
#include "standins/gallery/folder_gallery.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/files.h"

namespace standins {

namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr int kMaxAlternatives = 10000;

std::uint32_t crc32(ByteView bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::uint8_t b : bytes) {
        c ^= b;
        // The mask is all ones when the low bit is set and zero otherwise, so the polynomial is
        // applied without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

bool isPng(ByteView b) {
    // Signature, then IHDR: length 13, type, 13 bytes of data, CRC over type and data.
    if (b.size() < 8 + 4 + 4 + 13 + 4) return false;
    if (!std::equal(kPngSignature.begin(), kPngSignature.end(), b.begin())) return false;
    const std::uint8_t* p = b.data() + 8;
    if (be32(p) != 13 || std::memcmp(p + 4, "IHDR", 4) != 0) return false;
    if (be32(p + 8) == 0 || be32(p + 12) == 0) return false;
    // The CRC covers bytes 12 to 28, type and data without the length, and is stored at 29 to 32.
    // Nothing after that is looked at, so the picture data itself may still be damaged.
    return crc32(b.subspan(12, 4 + 13)) == be32(p + 4 + 4 + 13);
}

bool isPlainName(std::string_view name) {
    if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
    // The cast keeps UTF-8 bytes from 0x80 up legal: as a signed char they would be negative and
    // count as below 0x20.
    for (char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

std::string alternativeName(const std::string& fileName, int n) {
    const auto dot = fileName.rfind('.');
    // "a.b.png" with n 2 gives "a.b (2).png". A leading dot starts no extension, so ".png" gives
    // ".png (2)".
    const bool hasExt = dot != std::string::npos && dot > 0;
    const std::string stem = hasExt ? fileName.substr(0, dot) : fileName;
    const std::string ext = hasExt ? fileName.substr(dot) : std::string();
    return stem + " (" + std::to_string(n) + ")" + ext;
}

// services is held by reference and must outlive the gallery.
FolderGallery::FolderGallery(std::string picturesDir, Services& services)
    : m_root(std::move(picturesDir)), m_services(services) {}

GalleryPermission FolderGallery::SaveImageToGallery(ByteView bytes, const std::string& album,
                                                    const std::string& fileName,
                                                    std::function<void(bool, const std::string&)> onSaved) {
    m_services.recordEvent("gallery " + album + "/" + fileName + " " + std::to_string(bytes.size()));
    std::string why;
    std::string path;
    if (!isPlainName(album)) {
        why = "the album name \"" + album + "\" must be a plain name, without a separator or \"..\"";
    } else if (!isPlainName(fileName)) {
        why = "the file name \"" + fileName + "\" must be a plain name, without a separator or \"..\"";
    } else if (!isPng(bytes)) {
        why = "the " + std::to_string(bytes.size()) + " bytes are not a PNG picture";
    } else {
        path = store(bytes, album, fileName, why);
    }
    if (path.empty()) m_services.log().error("Gallery: " + album + "/" + fileName + " not saved: " + why);
    // Runs before this function returns, for failures too, and is the only way the caller learns
    // the outcome: the return value is the same either way.
    if (onSaved) onSaved(!path.empty(), path);
    return GalleryPermission::Granted;
}

std::string FolderGallery::store(ByteView bytes, const std::string& album, const std::string& fileName,
                                 std::string& why) {
    namespace fs = std::filesystem;
    const std::string dir = m_root + "/" + album;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        why = "cannot create the album folder " + dir + ": " + ec.message();
        return {};
    }
    // A saved picture is what the user earned: synced, like the add-on copies. Temporaries of saves
    // a kill cut short go the first time the album is used in a run.
    if (m_swept.insert(dir).second) engine::sweepTemporaries(dir);
    // An exception from staging or placing becomes the reason in why, so the caller gets an empty
    // path instead.
    try {
        engine::StagedFile staged(dir + "/" + fileName, bytes, engine::Durability::Synced);
        // Placing never replaces, so a picture of the same name is kept and the new one takes the
        // next free name.
        for (int n = 0; n <= kMaxAlternatives; ++n) {
            // For "a.png" the names tried are "a.png", "a (1).png", "a (2).png" and so on up to
            // 10000, all with the same staged file.
            const std::string target = dir + "/" + (n == 0 ? fileName : alternativeName(fileName, n));
            if (staged.placeNew(target)) return target;
        }
    } catch (const std::exception& e) {
        why = e.what();
        return {};
    }
    why = "no free name left for " + fileName;
    return {};
}

}  // namespace standins
