#pragma once
#include <QSize>
#include <functional>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "host/runner/cli.h"

namespace host {

// Opens the app in a window and runs it until the window closes.
int runWindow(int argc, char** argv, const CommonOptions& options);

// The runner's screen: drawing and input handling as in the window, for headless runs.
std::unique_ptr<HeadlessHost> headlessScreen();

// The window keeps text readable: it never shrinks below this share of the reference screen.
constexpr double kMinimumScale = 0.375;
QSize minimumWindowSize();

}  // namespace host
