#pragma once
// One window per user and data folder, as desktop apps behave: `brevox FILE` while the app runs hands
// the file to the running window instead of opening a second one with its own start.
//
// The running window listens on a local socket in the user's runtime folder ($XDG_RUNTIME_DIR, else a
// folder of the user's own under the temporary folder), named after the data folder. Both ends check
// that the other is a process of the same user (the peer's credentials), and the folder must belong
// to the user and be closed to everyone else, so no other user can hand the window a path or pose as
// it. A later start sends the absolute paths it was given, each ended by a NUL (so a line break is
// part of a path), and waits for the window's answer: one byte a path, '1' taken or '0' refused (a
// relative path). The window takes at most a few starts at once, closes one that stays idle, and is
// woken by events on the sockets, never by a timer that polls.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace host {

// The socket's file name for a data folder's canonical path: a hash that is the same in every build.
std::string socketName(const std::string& canonicalDataDir);

// The socket's path for this data folder, or nothing (with the reason) when no safe folder is found.
std::optional<std::string> instanceSocketPath(const std::string& dataDir, std::string& why);

// The folder to hold the socket, made if missing: `runtimeDir` when it is the user's own folder that
// nobody else may enter, else a folder of the user's own under `tempDir`. Nothing (with the reason)
// when neither is safe.
std::optional<std::string> instanceFolder(const std::string& runtimeDir, const std::string& tempDir, std::string& why);

enum class HandOff { Handed, NoneRunning, Failed };
// Hands the paths to a window running on that socket. NoneRunning when none listens there (a stale
// socket left by a killed window included); Failed (with the reason) when one answered but is not the
// user's, or the paths could not be sent or were not answered. `taken`, when given, says of each path
// whether the window took it.
HandOff handToRunning(const std::string& socketPath, const std::vector<std::string>& paths, std::string& why,
                      std::vector<bool>* taken = nullptr);

// The running window's end: listens on the socket, replacing a stale one; accept() and read() are
// non-blocking, for a loop that watches fd().
class InstanceServer {
public:
    InstanceServer() = default;
    ~InstanceServer();
    InstanceServer(const InstanceServer&) = delete;
    InstanceServer& operator=(const InstanceServer&) = delete;

    // False (with the reason) when another window already listens there or the socket cannot be made.
    bool listen(const std::string& socketPath, std::string& why);
    int fd() const { return m_fd; }

    using Clock = std::chrono::steady_clock;
    // Takes the waiting connections of this user's processes (others, and those past the cap, are
    // closed unread) and reads what they have sent; adds the full paths of every connection that has
    // finished sending to `paths`, answers it, and returns whether any has (a start without files
    // asks the window to come to the front). A connection idle past its deadline is closed.
    bool poll(std::vector<std::string>& paths, Clock::time_point now = Clock::now());
    // Connections still sending: watch these for reading, and poll() again by nextDeadline().
    std::vector<int> peerFds() const;
    std::optional<Clock::time_point> nextDeadline() const;
    bool pending() const { return !m_peers.empty(); }

private:
    struct Peer {
        int fd;
        std::string data;
        Clock::time_point deadline;
    };
    int m_fd = -1;
    std::string m_path;
    std::vector<Peer> m_peers;
};

}  // namespace host
