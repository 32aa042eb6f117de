#include "host/window.h"

#include <iostream>

namespace host {

int runWindow(int, char**, const CommonOptions&) {
    std::cerr << "the window is not built yet; use --headless --script FILE" << std::endl;
    return 2;
}

std::function<std::string(engine::Engine&, const std::string&)> screenshotter() { return {}; }

}  // namespace host
