// Every unit test runs with HOME and XDG_DATA_HOME in a folder of the build's own, where no game is
// installed, however it is started (ctest, or the test program by hand): nothing a test imports can
// reach the game of the machine it runs on. Set before main, so before any test or child process.
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {

struct TestHome {
    TestHome() {
#ifdef BREVOX_TEST_HOME
        const std::string home = BREVOX_TEST_HOME;
#else
        const std::string home = (std::filesystem::temp_directory_path() / "brevox-test-home").string();
#endif
        std::error_code ec;
        std::filesystem::create_directories(home + "/.local/share", ec);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    }
};

const TestHome kTestHome;

}  // namespace
