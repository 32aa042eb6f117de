#include <iostream>

#include "host/runner/cli.h"
#include "host/window.h"

int main(int argc, char** argv) {
    host::CommonOptions options;
    std::string error;
    if (!host::parseOptions(argc, argv, options, error)) {
        std::cerr << error << std::endl;
        return 2;
    }
    if (options.help) {
        std::cout << host::usage() << std::endl;
        return 0;
    }
    if (!options.install.empty()) return host::runInstall(options);
    if (options.list || !options.remove.empty() || !options.restore.empty() || !options.exportWorld.empty())
        return host::runGameFolderTask(options);
    return options.headless ? host::runHeadless(options, host::headlessScreen().get())
                            : host::runWindow(argc, argv, options);
}
