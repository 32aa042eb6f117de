// The app's components with the engine and nothing else; that this links is the test.
#include <cstdio>

#include "platform/registry.h"

int main() {
    std::printf("%zu component types\n", Registry::instance().types().size());
    return Registry::instance().types().empty() ? 1 : 0;
}
