#pragma once
#include <functional>
#include <string>

#include "engine/engine.h"
#include "host/runner/cli.h"

namespace host {

// Opens the app in a window and runs it until the window closes.
int runWindow(int argc, char** argv, const CommonOptions& options);

// Draws the engine's current frame into a PNG file, offscreen; returns an empty text or the problem.
std::function<std::string(engine::Engine&, const std::string&)> screenshotter();

}  // namespace host
