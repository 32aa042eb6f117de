#include "archive.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <type_traits>

#ifndef BREVOX_LIBZIP_NAME
#define BREVOX_LIBZIP_NAME "libzip.so"
#endif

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
    decltype(&::zip_get_error) get_error = nullptr;
    decltype(&::zip_file_get_error) file_get_error = nullptr;
    decltype(&::zip_error_code_zip) error_code_zip = nullptr;
    decltype(&::zip_error_code_system) error_code_system = nullptr;
    Fault failure = Fault::None;
};

// The library's functions; `open` is null when it cannot be had, and `failure` then says why.
const Zip& zip() {
    static const Zip z = [] {
        Zip k;
        // The library the build was configured against, by its own name (its soname).
        void* lib = ::dlopen(BREVOX_LIBZIP_NAME, RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            k.failure = Fault::LibraryMissing;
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
                        sym(k.fclose, "zip_fclose") && sym(k.get_error, "zip_get_error") &&
                        sym(k.file_get_error, "zip_file_get_error") && sym(k.error_code_zip, "zip_error_code_zip") &&
                        sym(k.error_code_system, "zip_error_code_system");
        if (!ok) {
            k = Zip{};
            k.failure = Fault::LibraryIncomplete;
        }
        return k;
    }();
    return z;
}

bool writeAll(int fd, const char* p, std::size_t n, Defect& error) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            error.error = errno;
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

namespace {

std::uint64_t le(const unsigned char* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// What the reader's error code says: a defect of the file, or a failure to read the copy.
Defect defectOf(int code, int systemError) {
    switch (code) {
        case ZIP_ER_INCONS:
            return {Fault::ZipInconsistent};
        case ZIP_ER_CRC:
            return {Fault::ZipChecksum};
        case ZIP_ER_COMPNOTSUPP:
            return {Fault::ZipCompression};
        case ZIP_ER_ENCRNOTSUPP:
        case ZIP_ER_NOPASSWD:
        case ZIP_ER_WRONGPASSWD:
            return {Fault::ZipEncrypted};
        case ZIP_ER_EOF:
            return {Fault::ZipEndsEarly};
        case ZIP_ER_ZLIB:
            return {Fault::ZipData};
        case ZIP_ER_READ:
        case ZIP_ER_SEEK:
        case ZIP_ER_OPEN:
        case ZIP_ER_MEMORY:
            // The system failed to read the copy: nothing is known of the file.
            return {Fault::ReadCopy, code == ZIP_ER_MEMORY ? ENOMEM : systemError, true};
        default:
            return {Fault::ZipDirectory};
    }
}

}  // namespace

Fault unsafeEntryName(const std::string& name) {
    if (name.empty()) return Fault::EmptyName;
    if (name[0] == '/') return Fault::AbsolutePath;
    if (name.size() >= 2 && name[1] == ':') return Fault::DriveLetter;
    for (const unsigned char c : name)
        if (c < 0x20 || c == 0x7f) return Fault::ControlCharacter;
    std::size_t start = 0;
    while (start < name.size()) {
        const std::size_t end = name.find('/', start);
        const std::string_view seg =
            std::string_view(name).substr(start, end == std::string::npos ? name.npos : end - start);
        if (seg == "..") return Fault::StepOut;
        if (seg == "." || (seg.empty() && end != std::string::npos)) return Fault::EmptyPart;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

std::string archiveKind(const std::string& path, int* readError) {
    unsigned char b[6] = {};
    ssize_t n = -1;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) {
        while ((n = ::read(fd, b, sizeof b)) < 0 && errno == EINTR) {
        }
        const int e = errno;
        ::close(fd);
        errno = e;
    }
    if (n < 0) {
        // The copy cannot be read: that is no word on what the file is.
        if (readError) *readError = errno ? errno : EIO;
        return {};
    }
    if (n >= 4 && b[0] == 'P' && b[1] == 'K' && (b[2] == 3 || b[2] == 5 || b[2] == 7)) return "zip";
    if (n >= 4 && std::memcmp(b, "Rar!", 4) == 0) return "RAR";
    if (n >= 6 && std::memcmp(b, "7z\xBC\xAF\x27\x1C", 6) == 0) return "7z";
    if (n >= 2 && b[0] == 0x1f && b[1] == 0x8b) return "gzip";
    return {};
}

std::optional<std::uint64_t> declaredEntries(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::optional<std::uint64_t> r;
    if (::fstat(fd, &st) == 0 && st.st_size >= 22) {
        const auto size = static_cast<std::uint64_t>(st.st_size);
        // The end record is the last 22 bytes and a comment of up to 64 KiB; the 64-bit locator sits
        // just before it.
        const std::uint64_t tail = std::min<std::uint64_t>(size, 22 + 0xFFFF + 20);
        std::string buf(tail, '\0');
        if (::pread(fd, buf.data(), tail, static_cast<off_t>(size - tail)) == static_cast<ssize_t>(tail)) {
            const auto* b = reinterpret_cast<const unsigned char*>(buf.data());
            for (std::int64_t at = static_cast<std::int64_t>(tail) - 22; at >= 0 && !r; --at) {
                const unsigned char* e = b + at;
                if (le(e, 4) != 0x06054b50) continue;
                if (at + 22 + static_cast<std::int64_t>(le(e + 20, 2)) != static_cast<std::int64_t>(tail)) continue;
                std::uint64_t count = le(e + 10, 2);
                if ((count == 0xFFFF || le(e + 16, 4) == 0xFFFFFFFF) && at >= 20 && le(e - 20, 4) == 0x07064b50) {
                    const std::uint64_t at64 = le(e - 20 + 8, 8);
                    unsigned char rec[56];
                    if (at64 + 56 > size || ::pread(fd, rec, 56, static_cast<off_t>(at64)) != 56 ||
                        le(rec, 4) != 0x06064b50)
                        break;
                    count = le(rec + 32, 8);
                }
                r = count;
            }
        }
    }
    ::close(fd);
    return r;
}

std::unique_ptr<Archive> Archive::open(const std::string& path, std::uint64_t maxEntries, Opened& why, Defect& error) {
    why = Opened::Ok;
    error = {};
    const Zip& lib = zip();
    if (!lib.open) {
        why = Opened::NoLibrary;
        error.fault = lib.failure;
        return nullptr;
    }
    if (const auto declared = declaredEntries(path); declared && *declared > maxEntries) {
        why = Opened::TooManyEntries;
        return nullptr;
    }
    int code = 0;
    zip_t* z = lib.open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!z) {
        const int systemError = errno;
        error = defectOf(code, systemError);
        why = error.copy ? Opened::Unreadable : Opened::Damaged;
        if (code == ZIP_ER_NOZIP) {
            // No end record: a file that begins as a ZIP's first entry was cut short (a download that
            // stopped); anything else is no ZIP.
            why = archiveKind(path) == "zip" ? Opened::CutShort : Opened::NotZip;
            error = {};
        }
        return nullptr;
    }
    std::unique_ptr<Archive> a(new Archive(z));
    const zip_int64_t n = lib.get_num_entries(z, 0);
    if (n < 0 || static_cast<std::uint64_t>(n) > maxEntries) {
        why = Opened::TooManyEntries;
        return nullptr;
    }
    a->m_entries.reserve(static_cast<std::size_t>(n));
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        lib.stat_init(&st);
        if (lib.stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            why = Opened::Damaged;
            error = {Fault::ZipEntryUnreadable};
            return nullptr;
        }
        Entry e;
        e.name = normalName(st.name);
        e.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        e.sizeDeclared = (st.valid & ZIP_STAT_SIZE) != 0;
        e.packed = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
        e.method = (st.valid & ZIP_STAT_COMP_METHOD) ? st.comp_method : -1;
        e.folder = !e.name.empty() && e.name.back() == '/';
        a->m_entries.push_back(std::move(e));
    }
    return a;
}

std::unique_ptr<Archive> Archive::open(const std::string& path, bool& notZip, Defect& error) {
    Opened why = Opened::Ok;
    auto a = open(path, 20000, why, error);
    notZip = why == Opened::NotZip;
    return a;
}

Archive::~Archive() {
    zip().discard(m_zip);
}

template <class Sink>
Archive::Read Archive::stream(std::size_t index, std::uint64_t limit, std::uint64_t& done, Defect& error,
                              Sink sink) const {
    done = 0;
    const Entry& e = m_entries.at(index);
    if (e.size > limit) return Read::TooLarge;
    const Zip& lib = zip();
    zip_file_t* f = lib.fopen_index(m_zip, index, 0);
    if (!f) {
        zip_error_t* z = lib.get_error(m_zip);
        error = defectOf(lib.error_code_zip(z), lib.error_code_system(z));
        return error.copy ? Read::Unreadable : Read::Damaged;
    }
    static thread_local std::unique_ptr<char[]> buffer(new char[kChunk]);
    Read r = Read::Ok;
    while (true) {
        const zip_int64_t n = lib.fread(f, buffer.get(), kChunk);
        if (n < 0) {
            zip_error_t* z = lib.file_get_error(f);
            error = defectOf(lib.error_code_zip(z), lib.error_code_system(z));
            r = error.copy ? Read::Unreadable : Read::Damaged;
            break;
        }
        if (n == 0) {
            if (e.sizeDeclared && done != e.size) {
                error.fault = Fault::ZipSizeMismatch;
                r = Read::Damaged;
            }
            break;
        }
        done += static_cast<std::uint64_t>(n);
        if (e.sizeDeclared && done > e.size) {
            error.fault = Fault::ZipSizeMismatch;
            r = Read::Damaged;
            break;
        }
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
                               Defect& error) const {
    return stream(index, limit, done, error, [&](const char* p, std::size_t n) {
        if (writeAll(fd, p, n, error)) return true;
        error.fault = Fault::WriteFile;
        return false;
    });
}

Archive::Read Archive::readText(std::size_t index, std::uint64_t limit, std::string& out, Defect& error) const {
    out.clear();
    std::uint64_t done = 0;
    return stream(index, limit, done, error, [&](const char* p, std::size_t n) {
        out.append(p, n);
        return true;
    });
}

}  // namespace packs
