#pragma once
// The Android bridge of this machine: the few Android classes the app reaches (intents and their
// chooser, the hosting activity, the app's content opener), with a record of every call and a count
// of the handles alive, for tests.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "content_opener.h"
#include "platform/android.h"
#include "standins/presenter.h"

namespace engine {
class Engine;
}

namespace standins {

inline constexpr const char* kIntentClass = "android.content.Intent";
inline constexpr const char* kActivityClass = "android.app.Activity";
inline constexpr const char* kContentOpenerClass = "com.moonharbor.pelko.veltoplugin.ContentOpener";

// One call over the bridge. Texts in `args` are quoted ("\"Share\""), objects are CLASS@ID.
struct BridgeCall {
    enum class Kind { FindClass, NewObject, GetStatic, CallStatic, Get, Call };
    Kind kind = Kind::FindClass;
    std::string target;  // the class, or the object (CLASS@ID) for Get and Call
    std::string member;  // field or method; empty for FindClass and NewObject
    std::vector<std::string> args;
    // "class android.content.Intent", "new android.content.Intent()", "android.content.Intent.EXTRA_TEXT",
    // "android.content.Intent.createChooser(android.content.Intent@1, \"Share\")",
    // "android.content.Intent@1.setType(\"text/plain\")"
    std::string text() const;
};

class DesktopBridge final : public AndroidBridge {
public:
    DesktopBridge(engine::Engine& engine, Presenter* presenter, std::string gameFolder, std::string gameLabel = {});
    ~DesktopBridge() override;

    std::shared_ptr<AndroidClass> FindClass(const std::string& name) override;
    std::shared_ptr<AndroidObject> NewObject(const std::string& className, const JavaArgs& args) override;

    const std::vector<BridgeCall>& calls() const;
    std::vector<std::string> callTexts() const;
    void clearCalls();
    // Class and object handles made and not yet destroyed.
    std::size_t liveHandles() const;
    // The next call of that method or field on any class or object (for a class handle or a new
    // object: of that class name) raises an Android error with the message, as a failing call would.
    void failNext(const std::string& member, const std::string& message);

    ContentOpener& contentOpener();

    struct Core;

private:
    std::shared_ptr<Core> m_core;
};

}  // namespace standins
