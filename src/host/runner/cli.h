#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "host/app.h"
#include "host/runner/runner.h"
#include "standins/presenter.h"

namespace host {

// The command line's summary, for --help.
std::string usage();

// Parses the command line; on a bad one prints the reason and returns false.
bool parseOptions(int argc, char** argv, CommonOptions& out, std::string& error);

// The window's drawing and input without a window: the ads the stand-ins put on screen (the banner
// among them) are drawn and take touches as in the window.
class HeadlessHost : public standins::Presenter, public runner::HostScreen {
public:
    virtual void attach(engine::Engine& engine, standins::AdsControl* ads) = 0;
};

// Plays a script headless; `host` draws and takes input as the window would (null when the build has
// no toolkit).
int runHeadless(const CommonOptions& o, HeadlessHost* host);

// Imports --install's file into the game folder; prints one line per pack. 0 every pack imported or
// already there, 1 something refused, 2 the file cannot be read.
int runInstall(const CommonOptions& o);

// --list, --remove, --restore, --export-world: what the game folder holds, and taking a pack out or
// a world's copy. Exit codes as for --install.
int runGameFolderTask(const CommonOptions& o);

// The user's own data folder ($XDG_DATA_HOME/brevox).
std::string userDataDir();

// Hands the files named on the command line to the app, as if opened with it.
void handInFiles(engine::Engine& engine, const CommonOptions& o);

// The two-letter language of a locale name such as "ru_RU" or "pt-BR"; "unknown" for one that names
// no language ("C", "POSIX", empty), as the phone reports a language it cannot tell.
std::string languageOfLocale(const std::string& localeName);

}  // namespace host
