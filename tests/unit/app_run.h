#pragma once
// The real program run as a child by a test: what it prints and its exit code.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace testing_support {

struct AppRun {
    int code = -1;
    std::string out;  // standard output, and standard error too unless it is kept apart
    std::string err;  // standard error when kept apart
};

struct AppRunOptions {
    std::string home;            // HOME for the child; empty: the test's own
    bool xdgBesideHome = false;  // XDG_DATA_HOME at HOME/.local/share, else unset (with `home`)
    bool errorsApart = false;    // standard error into `err`
};

// `program ARGS...`, waited for.
inline AppRun runApp(const std::string& program, std::vector<std::string> args, const AppRunOptions& o = {}) {
    int outPipe[2], errPipe[2];
    if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) throw std::runtime_error("pipe");
    args.insert(args.begin(), program);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(outPipe[1], 1);
        ::dup2(o.errorsApart ? errPipe[1] : outPipe[1], 2);
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) ::close(fd);
        if (!o.home.empty()) {
            ::setenv("HOME", o.home.c_str(), 1);
            if (o.xdgBesideHome)
                ::setenv("XDG_DATA_HOME", (o.home + "/.local/share").c_str(), 1);
            else
                ::unsetenv("XDG_DATA_HOME");
        }
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    AppRun r;
    char buf[4096];
    for (ssize_t n; (n = ::read(outPipe[0], buf, sizeof buf)) > 0;) r.out.append(buf, static_cast<std::size_t>(n));
    for (ssize_t n; (n = ::read(errPipe[0], buf, sizeof buf)) > 0;) r.err.append(buf, static_cast<std::size_t>(n));
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

}  // namespace testing_support
