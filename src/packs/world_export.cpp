/*
 * Writes a world folder into one ZIP archive in a single forward pass. exportWorld makes its
 * checks, then collect lists the tree, writeEntry streams each item through the shared Deflater
 * into Out, and writeDirectory ends the archive from the Written records gathered on the way.
 * Out's byte count supplies the offsets in those records, so archive bytes must go through it,
 * entries before directory. Helpers throw Failed, which exportWorld turns into the result's detail
 * after removing the temporary file.
 */
#include "world_export.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <vector>

#include "inventory.h"
#include "text.h"

namespace fs = std::filesystem;

namespace packs {

namespace {

struct Failed {
    std::string detail;
};

constexpr std::uint32_t kMax32 = 0xFFFFFFFFu;
// Past this many bytes an entry is written with ZIP64 sizes: deflate may grow what it cannot
// shrink by a little.
constexpr std::uint64_t kZip64From = 0xF0000000u;

// Size and mode are those seen while listing. The size feeds the progress total and the ZIP64
// choice; the size stored in the archive is counted afresh while reading.
struct FileToWrite {
    std::string path;  // full
    std::string name;  // in the archive: "db/000005.ldb", "db/" for a folder
    std::uint64_t size = 0;
    std::uint32_t mode = 0;
    std::time_t mtime = 0;
    bool folder = false;
};

struct Written {
    std::string name;
    std::uint32_t crc = 0;
    std::uint64_t packed = 0, size = 0, offset = 0;
    std::uint16_t method = 0, time = 0, date = 0, flags = 0;
    std::uint32_t mode = 0;
    bool zip64 = false;
};

// Puts each folder ahead of what it holds, with names relative to the world: prefix "db/" and n
// "000005.ldb" give "db/000005.ldb". The world folder itself gets no entry.
void collect(const std::string& dir, const std::string& prefix, std::vector<FileToWrite>& out, int depth) {
    if (depth > 64) throw Failed{"the world's folders nest too deep"};
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        throw Failed{"cannot read the folder " + safeText(prefix.empty() ? "." : prefix, 200) + ": " +
                     std::strerror(errno)};
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    for (const auto& n : names) {
        const std::string p = dir + "/" + n;
        struct stat st {};
        // lstat does not follow links, so a link matches neither branch below. An item that
        // vanished after the listing is skipped without failing the export.
        if (::lstat(p.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            out.push_back({p, prefix + n + "/", 0, static_cast<std::uint32_t>(st.st_mode), st.st_mtime, true});
            collect(p, prefix + n + "/", out, depth + 1);
        } else if (S_ISREG(st.st_mode)) {
            out.push_back({p, prefix + n, static_cast<std::uint64_t>(st.st_size),
                           static_cast<std::uint32_t>(st.st_mode), st.st_mtime, false});
        }
        // Links and special files are no part of a world the game wrote: left out.
    }
}

// Packs local time into ZIP's two 16-bit fields, seconds in steps of two: 14:30:10 gives 14<<11 |
// 30<<5 | 5 = 29637. Years count from 1980.
void dosTime(std::time_t t, std::uint16_t& time, std::uint16_t& date) {
    std::tm tm{};
    ::localtime_r(&t, &tm);
    if (tm.tm_year < 80) {
        time = 0;
        date = (1 << 5) | 1;  // 1980-01-01
        return;
    }
    time = static_cast<std::uint16_t>(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
    date = static_cast<std::uint16_t>((tm.tm_year - 80) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
}

// Buffers the archive's bytes, low byte first whatever the machine's order, and writes them about
// a mebibyte at a time. It refers to the hook, which must outlive it, and does not own the
// descriptor. Destruction does not flush: without a last call to flush the tail is lost.
class Out {
public:
    Out(int fd, std::string shown, const StepHook& hook) : m_fd(fd), m_shown(std::move(shown)), m_hook(hook) {
        m_buf.reserve(kBuffer);
    }
    void u16(std::uint16_t v) {
        for (int i = 0; i < 2; ++i) m_buf.push_back(static_cast<char>(v >> (8 * i)));
        m_at += 2;
        spill();
    }
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) m_buf.push_back(static_cast<char>(v >> (8 * i)));
        m_at += 4;
        spill();
    }
    void u64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) m_buf.push_back(static_cast<char>(v >> (8 * i)));
        m_at += 8;
        spill();
    }
    void bytes(const char* p, std::size_t n) {
        m_buf.insert(m_buf.end(), p, p + n);
        m_at += n;
        spill();
    }
    void flush() {
        if (m_buf.empty()) return;
        if (m_hook)
            if (const int e = m_hook(Step::WriteFile, m_shown)) fail(e);
        std::size_t at = 0;
        while (at < m_buf.size()) {
            // write may take less than it was given, so the loop goes on from `at`. A return of 0
            // is reported as EIO, so the loop cannot spin.
            const ssize_t w = ::write(m_fd, m_buf.data() + at, m_buf.size() - at);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) fail(w < 0 ? errno : EIO);
            at += static_cast<std::size_t>(w);
        }
        m_buf.clear();
    }
    // Includes bytes still in the buffer, so it is the position in the finished file.
    std::uint64_t at() const { return m_at; }

private:
    static constexpr std::size_t kBuffer = 1 << 20;
    void spill() {
        if (m_buf.size() >= kBuffer) flush();
    }
    [[noreturn]] void fail(int e) { throw Failed{"cannot write " + m_shown + ": " + std::strerror(e)}; }
    int m_fd;
    std::string m_shown;
    const StepHook& m_hook;
    std::vector<char> m_buf;
    std::uint64_t m_at = 0;
};

class Deflater {
public:
    Deflater() {
        // Negative window bits ask zlib for bare deflate data without its own header and checksum,
        // which is what ZIP method 8 holds.
        if (deflateInit2(&m_z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw Failed{"the compressor cannot start"};
    }
    ~Deflater() { deflateEnd(&m_z); }
    void reset() { deflateReset(&m_z); }
    // Feeds `n` bytes (or finishes when `last`), writing what comes out; returns the bytes written.
    std::uint64_t feed(const char* p, std::size_t n, bool last, Out& out) {
        m_z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(p));
        m_z.avail_in = static_cast<uInt>(n);
        std::uint64_t written = 0;
        int r;
        // A completely filled piece may mean that more output waits, so deflate runs again until
        // it leaves room; by then all input is taken and the caller may reuse its buffer. With
        // `last` it goes on to Z_STREAM_END. Z_BUF_ERROR means no progress was possible and is not
        // treated as a failure.
        do {
            m_z.next_out = reinterpret_cast<Bytef*>(m_piece);
            m_z.avail_out = sizeof m_piece;
            r = deflate(&m_z, last ? Z_FINISH : Z_NO_FLUSH);
            if (r == Z_STREAM_ERROR) throw Failed{"the compressor failed"};
            const std::size_t have = sizeof m_piece - m_z.avail_out;
            out.bytes(m_piece, have);
            written += have;
        } while (m_z.avail_out == 0 || (last && r != Z_STREAM_END));
        return written;
    }

private:
    z_stream m_z{};
    char m_piece[1 << 16];
};

// The name lies beside the target because a rename cannot cross filesystems. For "a.mcworld" it
// looks like ".a.mcworld.partial-0012ab34".
std::string tempName(const fs::path& file) {
    std::random_device rd;
    char tail[16];
    std::snprintf(tail, sizeof tail, "%08x", static_cast<unsigned>(rd()));
    return (file.parent_path() / ("." + file.filename().string() + ".partial-" + tail)).string();
}

void ask(const StepHook& hook, Step s, const std::string& shown) {
    if (!hook) return;
    if (const int e = hook(s, shown))
        throw Failed{std::string("cannot ") + stepName(s) + " " + shown + ": " + std::strerror(e)};
}

// One entry: its local header, then the file's bytes deflated as they are read, then its sizes.
Written writeEntry(const FileToWrite& f, Out& out, Deflater& deflater, std::vector<char>& buffer,
                   const ExportOptions& options, std::uint64_t& read, std::uint64_t total, ExportResult& result) {
    Written w;
    w.name = f.name;
    w.offset = out.at();
    w.mode = f.mode;
    w.method = f.folder ? 0 : 8;
    w.flags = 0x0800 | (f.folder ? 0 : 0x0008);  // UTF-8 names; sizes after the data
    // The header goes out before the data is read, so the choice rests on the listed size. The
    // threshold leaves 268435455 bytes below the 32-bit limit for growth.
    w.zip64 = f.size >= kZip64From;
    dosTime(f.mtime, w.time, w.date);
    out.u32(0x04034b50);
    out.u16(w.zip64 ? 45 : 20);
    out.u16(w.flags);
    out.u16(w.method);
    out.u16(w.time);
    out.u16(w.date);
    // Checksum and sizes are not known yet: a file's follow its data, while a folder has no data
    // and these zeros are final. A size of 0xFFFFFFFF sends the reader to the ZIP64 extra field, 2
    // + 2 + 8 + 8 = 20 bytes.
    out.u32(0);
    out.u32(w.zip64 ? kMax32 : 0);
    out.u32(w.zip64 ? kMax32 : 0);
    out.u16(static_cast<std::uint16_t>(w.name.size()));
    out.u16(w.zip64 ? 20 : 0);
    out.bytes(w.name.data(), w.name.size());
    if (w.zip64) {
        out.u16(0x0001);
        out.u16(16);
        out.u64(0);
        out.u64(0);
    }
    if (!f.folder) {
        // The path may have become something else since it was listed: O_NOFOLLOW refuses a link,
        // and O_NONBLOCK keeps open from waiting on a pipe, which the fstat check then turns away.
        const int in = ::open(f.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (in < 0) throw Failed{"cannot read " + safeText(f.name, 200) + ": " + std::strerror(errno)};
        struct stat is {};
        if (::fstat(in, &is) != 0 || !S_ISREG(is.st_mode)) {
            ::close(in);
            throw Failed{safeText(f.name, 200) + " is no longer a file"};
        }
        deflater.reset();
        uLong crc = crc32(0L, Z_NULL, 0);
        for (;;) {
            const ssize_t r = ::read(in, buffer.data(), buffer.size());
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) {
                const int e = errno;
                ::close(in);
                throw Failed{"cannot read " + safeText(f.name, 200) + ": " + std::strerror(e)};
            }
            // The read that returns 0 passes through here too: it leaves the checksum unchanged
            // and tells feed to finish the stream, so even an empty file gets a complete deflate
            // stream.
            crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(r));
            w.packed += deflater.feed(buffer.data(), static_cast<std::size_t>(r), r == 0, out);
            if (r == 0) break;
            w.size += static_cast<std::uint64_t>(r);
            read += static_cast<std::uint64_t>(r);
            // A file that grew can push the count past the total: 120 read of 100 listed is
            // reported as 120 of 120.
            if (options.progress) options.progress(read, std::max(total, read));
            if (options.cancel && options.cancel->load()) {
                ::close(in);
                throw Failed{"the copy was cancelled"};
            }
        }
        ::close(in);
        w.crc = static_cast<std::uint32_t>(crc);
        // Without the ZIP64 header each size has four bytes, so a file that outgrew them can no
        // longer be described.
        if (!w.zip64 && (w.size > kMax32 || w.packed > kMax32))
            throw Failed{safeText(f.name, 200) + " grew while it was copied"};
        out.u32(0x08074b50);
        out.u32(w.crc);
        if (w.zip64) {
            out.u64(w.packed);
            out.u64(w.size);
        } else {
            out.u32(static_cast<std::uint32_t>(w.packed));
            out.u32(static_cast<std::uint32_t>(w.size));
        }
        ++result.files;
    }
    return w;
}

// The central directory and its end records (ZIP64 ones when the counts or offsets need them).
void writeDirectory(const std::vector<Written>& done, Out& out) {
    const std::uint64_t dirAt = out.at();
    for (const Written& w : done) {
        // 0xFFFFFFFF is the marker for "see the extra field", so a value equal to it already needs
        // ZIP64. Both sizes move there together, the offset on its own: a small file starting past
        // 4 GiB has extra 8 and a field length of 12.
        const bool bigSize = w.zip64 || w.size >= kMax32 || w.packed >= kMax32;
        const bool bigOffset = w.offset >= kMax32;
        const std::uint16_t extra = static_cast<std::uint16_t>((bigSize ? 16 : 0) + (bigOffset ? 8 : 0));
        out.u32(0x02014b50);
        out.u16(3 << 8 | 45);  // made on Unix, ZIP 4.5
        out.u16(bigSize || bigOffset ? 45 : 20);
        out.u16(w.flags);
        out.u16(w.method);
        out.u16(w.time);
        out.u16(w.date);
        out.u32(w.crc);
        out.u32(bigSize ? kMax32 : static_cast<std::uint32_t>(w.packed));
        out.u32(bigSize ? kMax32 : static_cast<std::uint32_t>(w.size));
        out.u16(static_cast<std::uint16_t>(w.name.size()));
        out.u16(extra ? static_cast<std::uint16_t>(extra + 4) : 0);
        out.u16(0);
        out.u16(0);
        out.u16(0);
        out.u32(w.mode << 16 | (w.name.back() == '/' ? 0x10 : 0));
        out.u32(bigOffset ? kMax32 : static_cast<std::uint32_t>(w.offset));
        out.bytes(w.name.data(), w.name.size());
        if (extra) {
            out.u16(0x0001);
            out.u16(extra);
            if (bigSize) {
                out.u64(w.size);
                out.u64(w.packed);
            }
            if (bigOffset) out.u64(w.offset);
        }
    }
    const std::uint64_t dirSize = out.at() - dirAt;
    // 0xFFFF is a marker as well, so 65535 entries already need the ZIP64 end record.
    const bool zip64End = done.size() >= 0xFFFF || dirAt >= kMax32 || dirSize >= kMax32;
    if (zip64End) {
        const std::uint64_t endAt = out.at();
        out.u32(0x06064b50);
        // The length of the rest of this record: two 2-byte, two 4-byte and four 8-byte fields, 4
        // + 8 + 32 = 44.
        out.u64(44);
        out.u16(3 << 8 | 45);
        out.u16(45);
        out.u32(0);
        out.u32(0);
        out.u64(done.size());
        out.u64(done.size());
        out.u64(dirSize);
        out.u64(dirAt);
        out.u32(0x07064b50);
        out.u32(0);
        out.u64(endAt);
        out.u32(1);
    }
    out.u32(0x06054b50);
    out.u16(0);
    out.u16(0);
    // Once the ZIP64 record exists, the counts, size and offset here all become markers, even
    // those that would fit.
    out.u16(zip64End ? 0xFFFF : static_cast<std::uint16_t>(done.size()));
    out.u16(zip64End ? 0xFFFF : static_cast<std::uint16_t>(done.size()));
    out.u32(zip64End ? kMax32 : static_cast<std::uint32_t>(dirSize));
    out.u32(zip64End ? kMax32 : static_cast<std::uint32_t>(dirAt));
    out.u16(0);
}

}  // namespace

ExportResult exportWorld(const std::string& worldFolder, const std::string& file, const ExportOptions& options) {
    ExportResult result;
    if (options.gameRunning) {
        result.detail = "the game is running: close the game first, so that the copy of the world is whole";
        return result;
    }
    struct stat st {};
    if (::stat((worldFolder + "/level.dat").c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        result.detail = "no world at " + safeText(worldFolder, 200) + " (it holds no level.dat)";
        return result;
    }
    // Made absolute so that a bare file name has a parent folder to check, to hold the temporary
    // file and to sync.
    const fs::path target = fs::absolute(file);
    const std::string shown = safeText(target.filename().string(), 200);
    std::error_code ec;
    if (!fs::is_directory(target.parent_path(), ec)) {
        result.detail = "the folder " + safeText(target.parent_path().string(), 200) + " does not exist";
        return result;
    }
    if (!options.replace && ::lstat(target.c_str(), &st) == 0) {
        result.detail = shown + " is there already";
        return result;
    }
    const std::string temp = tempName(target);
    int fd = -1;
    try {
        std::vector<FileToWrite> files;
        collect(worldFolder, "", files, 0);
        std::uint64_t total = 0;
        for (const auto& f : files) total += f.size;
        ask(options.hook, Step::WriteFile, shown);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) throw Failed{"cannot write " + shown + ": " + std::strerror(errno)};
        Out out(fd, shown, options.hook);
        Deflater deflater;
        std::vector<Written> done;
        std::vector<char> buffer(1 << 20);
        std::uint64_t read = 0;
        if (options.progress) options.progress(0, total);
        for (const FileToWrite& f : files) {
            // writeEntry looks at the flag after each piece read, so this check covers folders and
            // empty files.
            if (options.cancel && options.cancel->load()) throw Failed{"the copy was cancelled"};
            done.push_back(writeEntry(f, out, deflater, buffer, options, read, total, result));
        }
        writeDirectory(done, out);
        // Out may still hold the end records, and fsync covers only what was written to the
        // descriptor.
        out.flush();
        ask(options.hook, Step::Sync, shown);
        // The data must reach the disk before the rename: otherwise a power cut could leave the
        // final name on an incomplete file.
        if (::fsync(fd) != 0) throw Failed{"cannot sync " + shown + ": " + std::strerror(errno)};
        ::close(fd);
        // Keeps the catch from closing the descriptor again when a later step fails.
        fd = -1;
        ask(options.hook, Step::Rename, shown);
        // Asked again because the file may have appeared during the copy, and rename would replace
        // it silently.
        if (!options.replace && ::lstat(target.c_str(), &st) == 0) throw Failed{shown + " is there already"};
        if (::rename(temp.c_str(), target.c_str()) != 0)
            throw Failed{"cannot rename " + shown + ": " + std::strerror(errno)};
        result.bytes = read;
    } catch (const Failed& f) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        result.detail = f.detail;
        return result;
    }
    // The folder's entry for the new name reaches the disk too.
    const int dfd = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened or synced does not undo the success: the finished file
    // already has its name.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    result.ok = true;
    return result;
}

}  // namespace packs
