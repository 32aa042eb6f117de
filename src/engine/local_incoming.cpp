#include "local_incoming.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine.h"
#include "files.h"

namespace engine {

namespace {

// Pieces of this size go from the file to its copy: memory stays at one piece whatever the size.
constexpr std::size_t kPiece = 1u << 20;

std::string lastElement(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "name (2).mcpack" for the second copy of "name.mcpack".
std::string numbered(const std::string& name, int n) {
    if (n == 1) return name;
    const auto dot = name.rfind('.');
    std::string stem = name.substr(0, dot), ending = name.substr(dot);
    const std::string mark = " (" + std::to_string(n) + ")";
    // Still within the name's bound, cut where a character starts.
    const std::size_t room = 120 - ending.size() - mark.size();
    if (stem.size() > room) {
        std::size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;
        stem.resize(cut);
    }
    return stem + mark + ending;
}

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

IncomingFile takeIn(const std::string& path, const std::string& folder, std::uint64_t limit) {
    IncomingFile f;
    f.name = lastElement(path);
    // The name first: a file that is no pack is not opened, let alone copied.
    const std::string name = incomingName(f.name);
    if (name.empty()) {
        f.state = IncomingFile::State::NotAPack;
        f.error = "not a .mcpack, .mcaddon, .mctemplate or .mcworld file";
        return f;
    }
    // Not blocking on open: a named pipe must not hold the reader until someone writes to it.
    Fd in{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (in.fd < 0) {
        f.error = std::strerror(errno);
        return f;
    }
    struct stat st {};
    if (::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        f.error = "not a regular file";
        return f;
    }
    f.size = static_cast<std::uint64_t>(st.st_size);
    const std::string tooLarge = "larger than " + std::to_string(limit) + " bytes";
    if (f.size > limit) {
        f.state = IncomingFile::State::TooLarge;
        f.error = tooLarge;
        return f;
    }
    ::fcntl(in.fd, F_SETFL, ::fcntl(in.fd, F_GETFL) & ~O_NONBLOCK);

    std::optional<StagedFile> copy;
    try {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) throw std::runtime_error("Cannot make the folder " + folder + ": " + ec.message());
        // Readable by the user alone, whatever the original allowed.
        copy.emplace(folder + "/" + name, Durability::Synced, 0600);
    } catch (const std::exception& e) {
        f.state = IncomingFile::State::NotStored;
        f.error = e.what();
        return f;
    }
    // Read to the end, not to the size seen: a file that grows meanwhile is still held to the limit.
    const auto piece = std::make_unique<std::uint8_t[]>(kPiece);
    std::uint64_t done = 0;
    for (;;) {
        const ssize_t n = ::read(in.fd, piece.get(), kPiece);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            f.error = std::strerror(errno);
            return f;  // the staged copy goes with it
        }
        if (n == 0) break;
        done += static_cast<std::uint64_t>(n);
        f.size = done;
        if (done > limit) {
            f.state = IncomingFile::State::TooLarge;
            f.error = tooLarge;
            return f;
        }
        try {
            copy->append(ByteView(piece.get(), static_cast<std::size_t>(n)));
        } catch (const std::exception& e) {
            f.state = IncomingFile::State::NotStored;
            f.error = e.what();
            return f;
        }
    }
    try {
        copy->finish();
        for (int n = 1; n < 1000; ++n) {
            const std::string target = folder + "/" + numbered(name, n);
            if (copy->placeNew(target)) {
                f.state = IncomingFile::State::Stored;
                f.path = target;
                return f;
            }
        }
        throw std::runtime_error("Cannot write " + folder + "/" + name + ": every name of it is taken");
    } catch (const std::exception& e) {
        f.state = IncomingFile::State::NotStored;
        f.error = e.what();
        return f;
    }
}

LocalIncoming::LocalIncoming(Engine& engine, bool deterministic) : m_engine(engine), m_deterministic(deterministic) {
    if (!m_deterministic) m_worker = std::make_unique<SerialWorker>();
}

LocalIncoming::~LocalIncoming() {
    m_worker.reset();  // the file being taken in is finished; those not begun are dropped
}

std::string LocalIncoming::folder() const {
    return m_engine.files().join(m_engine.files().storagePath(), kIncomingFolder);
}

void LocalIncoming::handIn(const std::string& path) {
    m_engine.recordEvent("incoming " + path);
    if (m_deterministic) {
        IncomingFile f = takeIn(path, folder(), m_limit);
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(f));
        m_queued.store(m_queue.size(), std::memory_order_release);
        return;
    }
    m_worker->post([this, path, into = folder(), limit = m_limit] {
        IncomingFile f = takeIn(path, into, limit);
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(f));
        m_queued.store(m_queue.size(), std::memory_order_release);
    });
}

void LocalIncoming::waitIdle() {
    if (m_worker) m_worker->waitIdle();
}

bool LocalIncoming::take(IncomingFile& out) {
    if (m_queued.load(std::memory_order_acquire) == 0) return false;
    std::lock_guard lock(m_mutex);
    if (m_queue.empty()) return false;
    out = std::move(m_queue.front());
    m_queue.pop_front();
    m_queued.store(m_queue.size(), std::memory_order_release);
    return true;
}

void LocalIncoming::choose() {
    m_engine.recordEvent("choose-file");
    if (m_chooser) m_chooser();
}

void LocalIncoming::discard(const std::string& storedPath) {
    // Only a copy this intake made: a file directly in the incoming folder.
    namespace fs = std::filesystem;
    const fs::path p = fs::path(storedPath).lexically_normal();
    if (p.parent_path() != fs::path(folder()).lexically_normal()) return;
    std::error_code ec;
    if (fs::is_regular_file(fs::symlink_status(p, ec))) fs::remove(p, ec);
}

}  // namespace engine
