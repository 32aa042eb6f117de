// One window per user and data folder: a later start hands its files to the window that runs.
#include "host/single_instance.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine_test_support.h"

namespace {

namespace fs = std::filesystem;

class SingleInstance : public testing::Test {
protected:
    void SetUp() override {
        dir = testing_support::makeTempDir("brevox-instance");
        ::chmod(dir.c_str(), 0700);
        socket = dir + "/app.sock";
    }
    void TearDown() override { fs::remove_all(dir); }
    // A later start handing `paths` on a thread of its own (it is another process) while the window
    // polls: what the window took, whether it was reached, and what the start was told.
    struct Start {
        host::HandOff result = host::HandOff::Failed;
        std::vector<bool> taken;
        std::vector<std::string> got;
        bool contacted = false;
    };
    Start hand(host::InstanceServer& server, const std::vector<std::string>& paths) {
        Start s;
        std::string why;
        auto start = std::async(std::launch::async, [&] { return host::handToRunning(socket, paths, why, &s.taken); });
        while (start.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
            s.contacted = server.poll(s.got) || s.contacted;
        s.result = start.get();
        return s;
    }
    std::string dir, socket;
};

TEST_F(SingleInstance, ALaterStartHandsItsPathsToTheRunningWindow) {
    host::InstanceServer server;
    std::string why;
    ASSERT_TRUE(server.listen(socket, why)) << why;
    struct stat st {};
    ASSERT_EQ(::stat(socket.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "only the user may connect";

    const Start two = hand(server, {"/home/u/a b.mcpack", "/tmp/x.mcaddon"});
    EXPECT_EQ(two.result, host::HandOff::Handed);
    EXPECT_EQ(two.got, (std::vector<std::string>{"/home/u/a b.mcpack", "/tmp/x.mcaddon"}));
    EXPECT_EQ(two.taken, (std::vector<bool>{true, true}));
    EXPECT_TRUE(two.contacted);

    // A start without files only brings the window to the front.
    const Start none = hand(server, {});
    EXPECT_EQ(none.result, host::HandOff::Handed);
    EXPECT_TRUE(none.got.empty());
    EXPECT_TRUE(none.contacted);

    // A path with a line break arrives whole, as one path; a relative one is refused and the start
    // is told so, path by path.
    const Start odd = hand(server, {"/a\n/etc/passwd", "b.mcpack", "/c.mcpack"});
    EXPECT_EQ(odd.result, host::HandOff::Handed);
    EXPECT_EQ(odd.got, (std::vector<std::string>{"/a\n/etc/passwd", "/c.mcpack"}));
    EXPECT_EQ(odd.taken, (std::vector<bool>{true, false, true}));

    // A second window on the same socket does not take it over.
    host::InstanceServer second;
    EXPECT_FALSE(second.listen(socket, why));
    EXPECT_NE(why.find("another window"), std::string::npos) << why;
}

TEST_F(SingleInstance, NoWindowRunningIsToldApartAndAStaleSocketIsReplaced) {
    std::string why;
    EXPECT_EQ(host::handToRunning(socket, {"/a.mcpack"}, why), host::HandOff::NoneRunning);
    // A socket left by a window that was killed: nobody listens on it.
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strcpy(addr.sun_path, socket.c_str());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ::close(fd);
    }
    EXPECT_EQ(host::handToRunning(socket, {"/a.mcpack"}, why), host::HandOff::NoneRunning);
    auto server = std::make_unique<host::InstanceServer>();
    ASSERT_TRUE(server->listen(socket, why)) << why;
    EXPECT_EQ(hand(*server, {"/a.mcpack"}).result, host::HandOff::Handed);
    // The socket goes with its window.
    server.reset();
    EXPECT_FALSE(fs::exists(socket));
}

TEST_F(SingleInstance, TheSocketLivesOnlyInAFolderOfTheUsersOwnThatNobodyElseMayEnter) {
    std::string why;
    // The runtime folder when it is the user's and closed.
    EXPECT_EQ(host::instanceFolder(dir, dir + "/tmp", why), dir);
    // Open to others: not used; a folder of the user's own under the temporary folder instead.
    const std::string open = dir + "/open", tmp = dir + "/tmp";
    fs::create_directories(open);
    fs::create_directories(tmp);
    ::chmod(open.c_str(), 0777);
    const auto own = host::instanceFolder(open, tmp, why);
    ASSERT_TRUE(own) << why;
    EXPECT_EQ(*own, tmp + "/brevox-" + std::to_string(::getuid()));
    struct stat st {};
    ASSERT_EQ(::stat(own->c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // That folder made open by someone beforehand is refused, not used.
    ::chmod(own->c_str(), 0755);
    EXPECT_FALSE(host::instanceFolder("", tmp, why));
    EXPECT_NE(why.find("open to other users"), std::string::npos) << why;
    // A file, or a link, where the folder should be is no folder of the user's.
    fs::remove_all(*own);
    fs::create_symlink(open, *own);
    EXPECT_FALSE(host::instanceFolder("", tmp, why));
    // Each data folder has a socket of its own.
    ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    const auto a = host::instanceSocketPath(dir + "/data-a", why), b = host::instanceSocketPath(dir + "/data-b", why);
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    EXPECT_EQ(fs::path(*a).parent_path(), fs::path(dir));
}

// The socket's name is a hash of the data folder that every build computes alike (FNV-1a), so a
// window of one build is found by a start of another.
TEST_F(SingleInstance, TheSocketIsNamedAlikeByEveryBuild) {
    EXPECT_EQ(host::socketName("/home/u/.local/share/brevox"), "brevox-407a26b40b133f20.sock");
}

// Many idle connections of the user's own (a flood, or starts that hang): at most a few are held,
// the rest are closed unread, and a held one that stays idle is closed at its deadline; a real
// start is still taken afterwards.
TEST_F(SingleInstance, IdleConnectionsAreCappedAndTimedOut) {
    host::InstanceServer server;
    std::string why;
    ASSERT_TRUE(server.listen(socket, why)) << why;
    std::vector<int> idle;
    for (int i = 0; i < 40; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strcpy(addr.sun_path, socket.c_str());
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << i;
        idle.push_back(fd);
        std::vector<std::string> paths;
        EXPECT_FALSE(server.poll(paths));  // accepted as they come, as the listening socket wakes the window
    }
    const auto now = host::InstanceServer::Clock::now();
    EXPECT_EQ(server.peerFds().size(), 16u);
    int closedByWindow = 0;
    for (const int fd : idle) {
        char c;
        closedByWindow += ::recv(fd, &c, 1, MSG_DONTWAIT) == 0;
    }
    EXPECT_EQ(closedByWindow, 24);
    ASSERT_TRUE(server.nextDeadline());
    EXPECT_LE(*server.nextDeadline(), now + std::chrono::seconds(3));
    std::vector<std::string> paths;
    EXPECT_FALSE(server.poll(paths, now + std::chrono::seconds(3)));
    EXPECT_FALSE(server.pending());
    for (const int fd : idle) ::close(fd);
    const Start real = hand(server, {"/a.mcpack"});
    EXPECT_EQ(real.got, std::vector<std::string>{"/a.mcpack"});
}

}  // namespace
