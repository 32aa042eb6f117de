#include "standins/gallery/folder_gallery.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace standins {

namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr int kMaxAlternatives = 10000;

std::uint32_t crc32(ByteView bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::uint8_t b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

std::string errnoText(int e) {
    return std::strerror(e);
}

// Writes the bytes to a new hidden file in the folder; returns its path or empty (with why).
std::string writeTemporary(const std::string& dir, ByteView bytes, std::string& why) {
    std::string tmp = dir + "/.saving-XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        why = errnoText(errno);
        return {};
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            why = n < 0 ? errnoText(errno) : "short write";
            ::close(fd);
            ::unlink(tmp.c_str());
            return {};
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        why = errnoText(errno);
        ::unlink(tmp.c_str());
        return {};
    }
    ::chmod(tmp.c_str(), 0644);
    return tmp;
}

}  // namespace

bool isPng(ByteView b) {
    // Signature, then IHDR: length 13, type, 13 bytes of data, CRC over type and data.
    if (b.size() < 8 + 4 + 4 + 13 + 4) return false;
    if (!std::equal(kPngSignature.begin(), kPngSignature.end(), b.begin())) return false;
    const std::uint8_t* p = b.data() + 8;
    if (be32(p) != 13 || std::memcmp(p + 4, "IHDR", 4) != 0) return false;
    if (be32(p + 8) == 0 || be32(p + 12) == 0) return false;
    return crc32(b.subspan(12, 4 + 13)) == be32(p + 4 + 4 + 13);
}

bool isPlainName(std::string_view name) {
    if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
    for (char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

std::string alternativeName(const std::string& fileName, int n) {
    const auto dot = fileName.rfind('.');
    const bool hasExt = dot != std::string::npos && dot > 0;
    const std::string stem = hasExt ? fileName.substr(0, dot) : fileName;
    const std::string ext = hasExt ? fileName.substr(dot) : std::string();
    return stem + " (" + std::to_string(n) + ")" + ext;
}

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
    const std::string tmp = writeTemporary(dir, bytes, why);
    if (tmp.empty()) {
        why = "cannot write into " + dir + ": " + why;
        return {};
    }
    // A hard link never replaces an existing picture, so a picture of the same name is kept and
    // the new one takes the next free name.
    for (int n = 0; n <= kMaxAlternatives; ++n) {
        const std::string target = dir + "/" + (n == 0 ? fileName : alternativeName(fileName, n));
        if (::link(tmp.c_str(), target.c_str()) == 0) {
            ::unlink(tmp.c_str());
            return target;
        }
        if (errno == EEXIST) continue;
        if (errno == EPERM || errno == ENOTSUP || errno == ENOSYS) {
            // A file system without hard links: claim the name, then move the finished file over it.
            if (fs::exists(target, ec)) continue;
            if (::rename(tmp.c_str(), target.c_str()) == 0) return target;
        }
        why = "cannot store " + target + ": " + errnoText(errno);
        ::unlink(tmp.c_str());
        return {};
    }
    ::unlink(tmp.c_str());
    why = "no free name left for " + fileName;
    return {};
}

}  // namespace standins
