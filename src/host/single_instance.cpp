#include "host/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

namespace host {

namespace {

constexpr std::size_t kMaxMessage = 64 * 1024;
constexpr std::size_t kMaxPeers = 16;                 // later starts talking at once; more are closed unread
constexpr auto kIdleLimit = std::chrono::seconds(2);  // a start that sends nothing for this long is closed
constexpr int kReplyWaitMillis = 5000;                // how long a start waits for the window's answer

// A folder that is the user's own and that nobody else may write to or look into.
bool ownPrivateFolder(const std::string& dir, std::string& why) {
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0) {
        why = dir + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        why = dir + " is not a folder";
        return false;
    }
    if (st.st_uid != ::getuid()) {
        why = dir + " belongs to another user";
        return false;
    }
    if (st.st_mode & (S_IRWXG | S_IRWXO)) {
        why = dir + " is open to other users";
        return false;
    }
    return true;
}

bool fillAddress(const std::string& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// The peer is a process of this user.
bool peerIsUser(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::getuid();
}

bool sendAll(int fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += std::size_t(n);
    }
    return true;
}

// The paths of a message: each ends in a NUL, which no path holds, so a line break is part of one.
std::vector<std::string> framedPaths(const std::string& data) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < data.size()) {
        std::size_t end = data.find('\0', start);
        if (end == std::string::npos) end = data.size();
        out.push_back(data.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// FNV-1a, 64 bits: the same number for the same text in every build, unlike std::hash.
std::uint64_t fnv1a(const std::string& s) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const unsigned char c : s) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

// Whether a process listens on the socket: a connection is taken, and nothing is sent.
bool someoneListens(const sockaddr_un& addr) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return true;  // cannot tell: the socket file is left alone
    const bool listens =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 || errno != ECONNREFUSED;
    ::close(fd);
    return listens;
}

}  // namespace

std::optional<std::string> instanceFolder(const std::string& runtimeDir, const std::string& tempDir, std::string& why) {
    std::string runtimeWhy;
    if (!runtimeDir.empty() && ownPrivateFolder(runtimeDir, runtimeWhy)) return runtimeDir;
    // No runtime folder of the user's: one of its own under the temporary folder, made closed. One
    // that is there already must pass the same checks (it may have been made by someone else).
    const std::string dir = tempDir + "/brevox-" + std::to_string(::getuid());
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        why = dir + ": " + std::strerror(errno);
        return std::nullopt;
    }
    if (!ownPrivateFolder(dir, why)) return std::nullopt;
    return dir;
}

std::optional<std::string> instanceSocketPath(const std::string& dataDir, std::string& why) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    const auto folder = instanceFolder(runtime ? runtime : "", std::filesystem::temp_directory_path(ec).string(), why);
    if (!folder) return std::nullopt;
    // One window per data folder: a run with --data elsewhere is another app's data.
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(dataDir, ec);
    return *folder + "/" + socketName(ec ? dataDir : canonical.string());
}

std::string socketName(const std::string& canonicalDataDir) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fnv1a(canonicalDataDir)));
    return std::string("brevox-") + hex + ".sock";
}

HandOff handToRunning(const std::string& socketPath, const std::vector<std::string>& paths, std::string& why,
                      std::vector<bool>* taken) {
    if (taken) taken->assign(paths.size(), false);
    sockaddr_un addr;
    if (!fillAddress(socketPath, addr)) {
        why = "the socket path is too long: " + socketPath;
        return HandOff::Failed;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        why = std::string("no socket: ") + std::strerror(errno);
        return HandOff::Failed;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return HandOff::NoneRunning;
    }
    if (!peerIsUser(fd)) {
        ::close(fd);
        why = "the program listening on " + socketPath + " is not this user's";
        return HandOff::Failed;
    }
    // Each path ends in a NUL; no path is empty, so an empty message asks the window only to come
    // to the front.
    std::string message;
    for (const std::string& p : paths) message += p + '\0';
    bool ok = sendAll(fd, message);
    ::shutdown(fd, SHUT_WR);
    // The window answers one byte a path, '1' for taken and '0' for refused, and closes.
    std::string reply;
    while (ok) {
        pollfd pfd{fd, POLLIN, 0};
        const int r = ::poll(&pfd, 1, kReplyWaitMillis);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            ok = false;
            break;
        }
        char buf[256];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        reply.append(buf, std::size_t(n));
        if (reply.size() > paths.size()) break;
    }
    ::close(fd);
    if (!ok || reply.size() != paths.size()) {
        why = "the running window did not take the files";
        return HandOff::Failed;
    }
    if (taken)
        for (std::size_t i = 0; i < paths.size(); ++i) (*taken)[i] = reply[i] == '1';
    return HandOff::Handed;
}

InstanceServer::~InstanceServer() {
    for (const Peer& p : m_peers) ::close(p.fd);
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlink(m_path.c_str());
    }
}

bool InstanceServer::listen(const std::string& socketPath, std::string& why) {
    sockaddr_un addr;
    if (!fillAddress(socketPath, addr)) {
        why = "the socket path is too long: " + socketPath;
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        why = std::string("no socket: ") + std::strerror(errno);
        return false;
    }
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        if (errno != EADDRINUSE) {
            why = socketPath + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        // A socket file is there: another window's, or one a killed window left behind.
        if (someoneListens(addr)) {
            ::close(fd);
            why = "another window listens on " + socketPath;
            return false;
        }
        struct stat st {};
        if (::lstat(socketPath.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) ::unlink(socketPath.c_str());
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
            why = socketPath + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
    }
    ::chmod(socketPath.c_str(), 0600);
    if (::listen(fd, 8) != 0) {
        why = socketPath + ": " + std::strerror(errno);
        ::close(fd);
        ::unlink(socketPath.c_str());
        return false;
    }
    m_fd = fd;
    m_path = socketPath;
    return true;
}

bool InstanceServer::poll(std::vector<std::string>& out, Clock::time_point now) {
    bool contacted = false;
    if (m_fd < 0) return false;
    for (;;) {
        const int c = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (c < 0) break;
        // Another user's process, or one start too many at once: closed unread.
        if (m_peers.size() >= kMaxPeers || !peerIsUser(c)) {
            ::close(c);
            continue;
        }
        m_peers.push_back({c, {}, now + kIdleLimit});
    }
    for (auto it = m_peers.begin(); it != m_peers.end();) {
        bool finished = false, whole = false;
        char buf[4096];
        for (;;) {
            const ssize_t n = ::recv(it->fd, buf, sizeof buf, 0);
            if (n > 0) {
                it->data.append(buf, std::size_t(n));
                it->deadline = now + kIdleLimit;
                if (it->data.size() > kMaxMessage) {
                    finished = true;  // nothing of a message that long is taken
                    break;
                }
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            finished = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
            whole = n == 0;
            break;
        }
        if (!finished && now >= it->deadline) finished = true;  // idle: closed without an answer
        if (!finished) {
            ++it;
            continue;
        }
        if (whole) {
            std::string reply;
            for (std::string& p : framedPaths(it->data)) {
                // Only a full path: a relative one would be read against the window's own folder.
                const bool full = !p.empty() && p.front() == '/';
                reply += full ? '1' : '0';
                if (full) out.push_back(std::move(p));
            }
            (void)sendAll(it->fd, reply);
            contacted = true;
        }
        ::close(it->fd);
        it = m_peers.erase(it);
    }
    return contacted;
}

std::vector<int> InstanceServer::peerFds() const {
    std::vector<int> r;
    for (const Peer& p : m_peers) r.push_back(p.fd);
    return r;
}

std::optional<InstanceServer::Clock::time_point> InstanceServer::nextDeadline() const {
    std::optional<Clock::time_point> r;
    for (const Peer& p : m_peers)
        if (!r || p.deadline < *r) r = p.deadline;
    return r;
}

}  // namespace host
