#include "incoming.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine.h"

namespace engine {

IncomingFile readIncomingFile(const std::string& path, std::uint64_t limit) {
    IncomingFile f;
    const auto slash = path.find_last_of('/');
    f.name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Not blocking on open: a named pipe must not hold the reader until someone writes to it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        f.error = std::strerror(errno);
        return f;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        f.error = "not a regular file";
        ::close(fd);
        return f;
    }
    f.size = static_cast<std::uint64_t>(st.st_size);
    if (f.size > limit) {
        f.tooLarge = true;
        f.error = "larger than " + std::to_string(limit) + " bytes";
        ::close(fd);
        return f;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Read to the end, not to the size seen: a file that grows meanwhile is still held to the limit.
    f.bytes.resize(static_cast<std::size_t>(f.size));
    std::size_t done = 0;
    for (;;) {
        if (done == f.bytes.size()) {
            if (done > limit) break;
            f.bytes.resize(done + 1);  // one more byte tells whether the end has been reached
        }
        const ssize_t n = ::read(fd, f.bytes.data() + done, f.bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            f.error = std::strerror(errno);
            f.bytes.clear();
            ::close(fd);
            return f;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    f.bytes.resize(done);
    f.size = done;
    if (done > limit) {
        f.tooLarge = true;
        f.error = "larger than " + std::to_string(limit) + " bytes";
        Bytes().swap(f.bytes);
        return f;
    }
    f.read = true;
    return f;
}

LocalIncoming::LocalIncoming(Engine& engine, bool deterministic) : m_engine(engine), m_deterministic(deterministic) {}

LocalIncoming::~LocalIncoming() {
    waitIdle();
}

void LocalIncoming::handIn(const std::string& path) {
    m_engine.recordEvent("incoming " + path);
    if (m_deterministic) {
        IncomingFile f = readIncomingFile(path, m_limit);
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(f));
        m_queued.store(m_queue.size(), std::memory_order_release);
        return;
    }
    m_readers.emplace_back([this, path, limit = m_limit] {
        IncomingFile f = readIncomingFile(path, limit);
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(f));
        m_queued.store(m_queue.size(), std::memory_order_release);
    });
}

void LocalIncoming::waitIdle() {
    for (auto& t : m_readers)
        if (t.joinable()) t.join();
    m_readers.clear();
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

}  // namespace engine
