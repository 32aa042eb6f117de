#pragma once
// What the engine offers the app beyond the scene: log, preference store, files, asset requests,
// input of this frame, platform identity and the system services.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "types.h"

class Log {
public:
    virtual ~Log() = default;
    virtual void info(std::string_view line) = 0;
    virtual void error(std::string_view line) = 0;
};

// Persistent integers by text key. Every write is committed before it returns; one the store cannot
// take yet (another program holds it locked, the disk is full) is reported in the log, read back as
// written for the rest of the run and saved as soon as the store takes it.
class Prefs {
public:
    virtual ~Prefs() = default;
    virtual int getInt(const std::string& key, int defaultValue) = 0;
    virtual void setInt(const std::string& key, int value) = 0;
    virtual bool hasKey(const std::string& key) = 0;
};

class Files {
public:
    virtual ~Files() = default;
    virtual std::string assetsPath() const = 0;   // read-only assets folder
    virtual std::string storagePath() const = 0;  // the app's private storage folder
    virtual std::string join(std::string_view a, std::string_view b) const = 0;
    // True only for a regular file: a folder under a file's name is no file.
    virtual bool exists(const std::string& path) const = 0;
    // The size of a regular file, or nothing when there is none at the path.
    virtual std::optional<std::uint64_t> fileSize(const std::string& path) const = 0;
    // Creates or replaces the file whole; the target never holds a partial file. Throws on failure.
    virtual void writeAll(const std::string& path, ByteView bytes) = 0;
    // Creates the folder and any missing parents; throws on failure.
    virtual void makeFolder(const std::string& path) = 0;
};

enum class PlatformId { Android, IOS, WindowsEditor, Other };

class System {
public:
    virtual ~System() = default;
    virtual PlatformId platform() const = 0;
    // Two-letter ISO 639-1 code of the system language, or "unknown" when it cannot be told.
    virtual std::string language() const = 0;
    virtual std::string packageId() const = 0;
    // How much larger than the default the user wants texts (1 to 2): the system's text scale.
    virtual float textScale() const = 0;
    // False when the link could not be opened (no browser, no app for it).
    virtual bool openLink(const std::string& url) = 0;
    // A short message over the app for a few seconds, as a phone's toast.
    virtual void showNotice(const std::string& text) = 0;
    virtual void quit() = 0;
    // "#RRGGBB" to a colour with full alpha; false when the text does not parse.
    virtual bool parseColor(std::string_view text, Color& out) const = 0;
};

enum class Key { Back };

class Input {
public:
    virtual ~Input() = default;
    virtual bool keyDown(Key key) const = 0;  // went down during this frame
    virtual bool pointerDown() const = 0;     // primary pointer (button 0, a touch) went down this frame
};

// Lets a component's code know whether it is still alive when a queued action comes due.
using AliveToken = std::weak_ptr<const void>;

class AdMobSdk;
namespace velto {
class Sdk;
}
class GallerySaver;
class AndroidBridge;
class Handovers;
class IncomingFiles;
class GameContents;

class Services {
public:
    virtual ~Services() = default;
    virtual Log& log() = 0;
    virtual Prefs& prefs() = 0;
    virtual Files& files() = 0;
    virtual System& system() = 0;
    virtual Input& input() = 0;
    virtual AdMobSdk& admob() = 0;
    virtual velto::Sdk& velto() = 0;
    virtual GallerySaver& gallery() = 0;
    virtual AndroidBridge& android() = 0;
    // Outcomes of files handed to the game; always there, Unknown where the platform cannot tell.
    virtual Handovers& handovers() = 0;
    // Files handed to the app from outside, and the system's file chooser.
    virtual IncomingFiles& incoming() = 0;
    // What the game folder holds; where the platform cannot look into it, one that offers nothing.
    virtual GameContents& gameContents();
    virtual void loadScene(int index) = 0;
    // Safe from any thread: runs the action on the main thread at the start of the next frame,
    // unless the owner is gone by then.
    virtual void postToMain(AliveToken owner, std::function<void()> action) = 0;
    // Test record of what reached the outside world (links, gallery, ads, ...).
    virtual void recordEvent(std::string_view event) = 0;
};

// The services of the running app.
Services& app();
