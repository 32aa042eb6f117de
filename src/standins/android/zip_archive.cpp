/*
 * Opens a zip archive held in memory with libzip and hands out an entry's bytes after checking
 * them against what the archive declares. ZipArchive::open lists the entries once, and read takes
 * an index into that list. Neither judges names: a caller that unpacks must pass each name through
 * unsafeEntryName itself. looksLikeZip is a cheap test of the first four bytes and parses nothing.
 */
#include "zip_archive.h"

#include <zip.h>

namespace standins {

bool looksLikeZip(ByteView bytes) {
    return bytes.size() >= 4 && bytes[0] == 'P' && bytes[1] == 'K' && bytes[2] == 3 && bytes[3] == 4;
}

std::string unsafeEntryName(const std::string& name) {
    if (name.empty()) return "an entry has an empty name";
    if (name[0] == '/') return "entry " + name + " has an absolute path";
    // Refuses a colon in second place whatever comes before it, so "C:/x" and "1:x" both fail.
    if (name.size() >= 2 && name[1] == ':') return "entry " + name + " has a drive letter";
    for (const unsigned char c : name) {
        if (c == '\\') return "entry " + name + " has a backslash in its name";
        if (c < 0x20 || c == 0x7f) return "entry " + name + " has a control character in its name";
    }
    // Every segment but a folder's trailing empty one must be a plain name.
    std::size_t start = 0;
    while (start < name.size()) {
        const std::size_t end = name.find('/', start);
        const std::string seg = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (seg == "..") return "entry " + name + " leads out of its folder (..)";
        // For "a//b" the second segment starts and ends at index 2, so it is empty and refused.
        // For "a/b/" the scan stops at start 4, the name's length, so the trailing slash passes.
        if (seg == "." || (seg.empty() && end != std::string::npos))
            return "entry " + name + " has an empty or '.' segment";
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

std::unique_ptr<ZipArchive> ZipArchive::open(ByteView bytes, std::string& error) {
    zip_error_t zerr;
    zip_error_init(&zerr);
    // The 0 leaves the buffer with the caller: libzip neither copies nor frees it.
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zerr);
    if (!src) {
        error = zip_error_strerror(&zerr);
        zip_error_fini(&zerr);
        return nullptr;
    }
    zip_t* z = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
    if (!z) {
        error = zip_error_strerror(&zerr);
        zip_error_fini(&zerr);
        // A failed open leaves the source with the caller, while a successful one hands it to the
        // archive, so it is freed only here.
        zip_source_free(src);
        return nullptr;
    }
    zip_error_fini(&zerr);
    // From here the destructor closes the handle, also on the early return below.
    std::unique_ptr<ZipArchive> a(new ZipArchive(z));
    const zip_int64_t n = zip_get_num_entries(z, 0);
    a->m_entries.reserve(static_cast<std::size_t>(n > 0 ? n : 0));
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            error = "entry " + std::to_string(i) + " cannot be read: " + zip_strerror(z);
            return nullptr;
        }
        ZipEntry e;
        e.name = st.name;
        // With no declared size this is 0, and read then refuses the entry if it yields even one
        // byte.
        e.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        e.folder = !e.name.empty() && e.name.back() == '/';
        a->m_entries.push_back(std::move(e));
    }
    return a;
}

ZipArchive::~ZipArchive() {
    zip_discard(m_zip);
}

bool ZipArchive::read(std::size_t index, std::uint64_t limit, Bytes& out, std::string& error) const {
    const ZipEntry& e = m_entries.at(index);
    // Comes before the buffer is allocated, so a declared size cannot claim more than limit bytes
    // of memory.
    if (e.size > limit) {
        error = "entry " + e.name + " is too large";
        return false;
    }
    zip_file_t* f = zip_fopen_index(m_zip, index, 0);
    if (!f) {
        error = "entry " + e.name + " cannot be opened: " + zip_strerror(m_zip);
        return false;
    }
    out.assign(static_cast<std::size_t>(e.size), 0);
    std::uint64_t done = 0;
    bool ok = true;
    while (done < e.size) {
        const zip_int64_t n = zip_fread(f, out.data() + done, e.size - done);
        if (n <= 0) {
            error = "entry " + e.name + " is damaged: " + (n < 0 ? zip_file_strerror(f) : "it ends early");
            ok = false;
            break;
        }
        done += static_cast<std::uint64_t>(n);
    }
    // One byte more would mean the entry holds more than it declares; reading to the end also makes
    // the library check the entry's checksum.
    if (ok) {
        std::uint8_t extra;
        const zip_int64_t n = zip_fread(f, &extra, 1);
        if (n != 0) {
            error =
                "entry " + e.name + " is damaged: " + (n < 0 ? zip_file_strerror(f) : "it holds more than it declares");
            ok = false;
        }
    }
    zip_fclose(f);
    if (!ok) out.clear();
    return ok;
}

}  // namespace standins
