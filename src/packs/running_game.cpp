/*
 * Walks the numeric entries of /proc, keeps those owned by the calling user, and compares each
 * one's program name with the known names until one matches. The name comes from the exe link, or
 * from comm when that link gives nothing. Outside Linux the answer is false without a search.
 */
#include "running_game.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <string>

namespace packs {

bool isGameProgram(const std::string& programName) {
    return programName == "mcpelauncher-client" || programName == "Minecraft.Windows.exe";
}

bool gameRunning(std::string* which) {
#ifdef __linux__
    DIR* d = ::opendir("/proc");
    // False here means nothing could be searched, not that the game is absent.
    if (!d) return false;
    const uid_t me = ::getuid();
    bool found = false;
    while (const dirent* e = ::readdir(d)) {
        const std::string pid = e->d_name;
        if (pid.empty() || !std::isdigit(static_cast<unsigned char>(pid[0]))) continue;
        const std::string base = "/proc/" + pid;
        struct stat st {};
        if (::stat(base.c_str(), &st) != 0 || st.st_uid != me) continue;
        // The program's own file: its name is the one the launcher started. comm is cut to 15
        // characters, so it only stands in when the link cannot be read.
        std::string name;
        char target[4096];
        const ssize_t n = ::readlink((base + "/exe").c_str(), target, sizeof target - 1);
        if (n > 0) {
            std::string t(target, static_cast<std::size_t>(n));
            // Linux adds this suffix once a running program's file is unlinked, so it is cut, only
            // at the very end, for the name to match.
            if (const auto deleted = t.rfind(" (deleted)"); deleted != std::string::npos && deleted + 10 == t.size())
                t.resize(deleted);
            name = t.substr(t.rfind('/') + 1);
        } else {
            const int fd = ::open((base + "/comm").c_str(), O_RDONLY | O_CLOEXEC);
            if (fd >= 0) {
                char buf[64];
                const ssize_t r = ::read(fd, buf, sizeof buf);
                if (r > 0) name.assign(buf, static_cast<std::size_t>(r));
                ::close(fd);
                while (!name.empty() && name.back() == '\n') name.pop_back();
                // A cut comm reads "mcpelauncher-cl"; the full name is restored so that the check
                // below matches and `which` reports it whole.
                if (name == std::string("mcpelauncher-client").substr(0, 15)) name = "mcpelauncher-client";
            }
        }
        if (isGameProgram(name)) {
            if (which) *which = name;
            found = true;
            break;
        }
    }
    ::closedir(d);
    return found;
#else
    (void)which;
    return false;
#endif
}

}  // namespace packs
