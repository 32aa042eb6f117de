#pragma once
#include <functional>
#include <memory>
#include <string>

#include "host/app.h"

namespace host {

// Parses the command line; on a bad one prints the reason and returns false.
bool parseOptions(int argc, char** argv, CommonOptions& out, std::string& error);

// Plays a script headless; `screenshot` draws the current frame into a PNG (empty when the build
// has no renderer).
int runHeadless(const CommonOptions& o, std::function<std::string(engine::Engine&, const std::string&)> screenshot);

// The two-letter language of a locale name such as "ru_RU" or "pt-BR"; "unknown" for one that names
// no language ("C", "POSIX", empty), as the phone reports a language it cannot tell.
std::string languageOfLocale(const std::string& localeName);

}  // namespace host
