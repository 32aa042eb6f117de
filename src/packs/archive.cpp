#include "archive.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <type_traits>

namespace packs {

namespace {

constexpr std::size_t kChunk = 256 * 1024;

// libzip is opened on the first archive, not linked: it brings a cryptography library with it whose
// loading took a noticeable part of every start-up, and most runs read no archive.
struct Zip {
    decltype(&::zip_open) open = nullptr;
    decltype(&::zip_error_init_with_code) error_init_with_code = nullptr;
    decltype(&::zip_error_strerror) error_strerror = nullptr;
    decltype(&::zip_error_fini) error_fini = nullptr;
    decltype(&::zip_get_num_entries) get_num_entries = nullptr;
    decltype(&::zip_stat_init) stat_init = nullptr;
    decltype(&::zip_stat_index) stat_index = nullptr;
    decltype(&::zip_strerror) strerror = nullptr;
    decltype(&::zip_discard) discard = nullptr;
    decltype(&::zip_fopen_index) fopen_index = nullptr;
    decltype(&::zip_fread) fread = nullptr;
    decltype(&::zip_file_strerror) file_strerror = nullptr;
    decltype(&::zip_fclose) fclose = nullptr;
    std::string failure;
};

// The library's functions; `open` is null when it cannot be had, and `failure` then says why.
const Zip& zip() {
    static const Zip z = [] {
        Zip k;
        void* lib = ::dlopen("libzip.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* why = ::dlerror();
            k.failure = std::string("the zip library cannot be loaded (install libzip4): ") + (why ? why : "not found");
            return k;
        }
        auto sym = [lib](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(lib, name));
            return fn != nullptr;
        };
        const bool ok = sym(k.open, "zip_open") && sym(k.error_init_with_code, "zip_error_init_with_code") &&
                        sym(k.error_strerror, "zip_error_strerror") && sym(k.error_fini, "zip_error_fini") &&
                        sym(k.get_num_entries, "zip_get_num_entries") && sym(k.stat_init, "zip_stat_init") &&
                        sym(k.stat_index, "zip_stat_index") && sym(k.strerror, "zip_strerror") &&
                        sym(k.discard, "zip_discard") && sym(k.fopen_index, "zip_fopen_index") &&
                        sym(k.fread, "zip_fread") && sym(k.file_strerror, "zip_file_strerror") &&
                        sym(k.fclose, "zip_fclose");
        if (!ok) {
            k = Zip{};
            k.failure = "the zip library lacks a function this app uses";
        }
        return k;
    }();
    return z;
}

bool writeAll(int fd, const char* p, std::size_t n, std::string& error) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            error = std::strerror(errno);
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// '\' taken as '/', and "." parts and doubled separators, which some archivers write, dropped.
std::string normalName(std::string name) {
    for (char& c : name)
        if (c == '\\') c = '/';
    std::string r;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        const std::string_view seg = std::string_view(name).substr(start, end - start);
        const bool last = end == name.size();
        if (seg == "." || (seg.empty() && start != 0 && !last)) {
            start = end + 1;
            continue;
        }
        r += seg;
        if (!last) r += '/';
        start = end + 1;
    }
    return r;
}

}  // namespace

std::string unsafeEntryName(const std::string& name) {
    if (name.empty()) return "an empty name";
    if (name[0] == '/') return "an absolute path";
    if (name.size() >= 2 && name[1] == ':') return "a drive letter";
    for (const unsigned char c : name)
        if (c < 0x20 || c == 0x7f) return "a control character";
    std::size_t start = 0;
    while (start < name.size()) {
        const std::size_t end = name.find('/', start);
        const std::string_view seg =
            std::string_view(name).substr(start, end == std::string::npos ? name.npos : end - start);
        if (seg == "..") return "a step out of its folder (..)";
        if (seg == "." || (seg.empty() && end != std::string::npos)) return "an empty or '.' part";
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

std::string archiveKind(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char b[6] = {};
    in.read(reinterpret_cast<char*>(b), sizeof b);
    const auto n = in.gcount();
    if (n >= 4 && b[0] == 'P' && b[1] == 'K' && (b[2] == 3 || b[2] == 5 || b[2] == 7)) return "zip";
    if (n >= 4 && std::memcmp(b, "Rar!", 4) == 0) return "RAR";
    if (n >= 6 && std::memcmp(b, "7z\xBC\xAF\x27\x1C", 6) == 0) return "7z";
    if (n >= 2 && b[0] == 0x1f && b[1] == 0x8b) return "gzip";
    return {};
}

std::unique_ptr<Archive> Archive::open(const std::string& path, bool& notZip, std::string& error) {
    notZip = false;
    const Zip& lib = zip();
    if (!lib.open) {
        error = lib.failure;
        return nullptr;
    }
    int code = 0;
    zip_t* z = lib.open(path.c_str(), ZIP_RDONLY, &code);
    if (!z) {
        zip_error_t e;
        lib.error_init_with_code(&e, code);
        error = lib.error_strerror(&e);
        lib.error_fini(&e);
        notZip = code == ZIP_ER_NOZIP;
        return nullptr;
    }
    std::unique_ptr<Archive> a(new Archive(z));
    const zip_int64_t n = lib.get_num_entries(z, 0);
    a->m_entries.reserve(static_cast<std::size_t>(n > 0 ? std::min<zip_int64_t>(n, 1 << 20) : 0));
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        lib.stat_init(&st);
        if (lib.stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            error = "entry " + std::to_string(i) + " cannot be read: " + lib.strerror(z);
            return nullptr;
        }
        Entry e;
        e.name = normalName(st.name);
        e.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        e.folder = !e.name.empty() && e.name.back() == '/';
        a->m_entries.push_back(std::move(e));
    }
    return a;
}

Archive::~Archive() {
    zip().discard(m_zip);
}

template <class Sink>
Archive::Read Archive::stream(std::size_t index, std::uint64_t limit, std::uint64_t& done, std::string& error,
                              Sink sink) const {
    done = 0;
    const Entry& e = m_entries.at(index);
    if (e.size > limit) return Read::TooLarge;
    const Zip& lib = zip();
    zip_file_t* f = lib.fopen_index(m_zip, index, 0);
    if (!f) {
        error = lib.strerror(m_zip);
        return Read::Damaged;
    }
    static thread_local std::unique_ptr<char[]> buffer(new char[kChunk]);
    Read r = Read::Ok;
    while (true) {
        const zip_int64_t n = lib.fread(f, buffer.get(), kChunk);
        if (n < 0) {
            error = lib.file_strerror(f);
            r = Read::Damaged;
            break;
        }
        if (n == 0) break;
        done += static_cast<std::uint64_t>(n);
        if (done > limit) {
            r = Read::TooLarge;
            break;
        }
        if (!sink(buffer.get(), static_cast<std::size_t>(n))) {
            r = Read::WriteFailed;
            break;
        }
    }
    lib.fclose(f);
    return r;
}

Archive::Read Archive::extract(std::size_t index, int fd, std::uint64_t limit, std::uint64_t& done,
                               std::string& error) const {
    return stream(index, limit, done, error, [&](const char* p, std::size_t n) {
        if (writeAll(fd, p, n, error)) return true;
        error = "cannot write: " + error;
        return false;
    });
}

Archive::Read Archive::readText(std::size_t index, std::uint64_t limit, std::string& out, std::string& error) const {
    out.clear();
    std::uint64_t done = 0;
    return stream(index, limit, done, error, [&](const char* p, std::size_t n) {
        out.append(p, n);
        return true;
    });
}

}  // namespace packs
