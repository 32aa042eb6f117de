// Scenario scripts: any text parses or is refused with "FILE:LINE: ..." naming a real line.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/runner/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const long lines = 1 + std::count(text.begin(), text.end(), '\n');
    try {
        for (const auto& c : runner::parseScenario("f.scn", text))
            if (c.line < 1 || c.line > lines || c.verb.empty()) std::abort();
    } catch (const runner::ScenarioError& err) {
        const std::string m = err.what();
        if (m.rfind("f.scn:", 0) != 0) std::abort();
        const long line = std::strtol(m.c_str() + 6, nullptr, 10);
        if (line < 1 || line > lines) std::abort();
    }
    return 0;
}
