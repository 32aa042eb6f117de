#pragma once
// Shared by the add-on tests: a main scene with ADS and the panels it shows, the stand-ins plugged
// in, and a small recording Android bridge in place of the machine's own.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/SelectMod.h"
#include "config/Script.h"
#include "core/ADS.h"
#include "engine/requests.h"
#include "engine_test_support.h"
#include "platform/android.h"
#include "platform/registry.h"
#include "standins/standins.h"

namespace addons_test {

// What the Android side saw.
struct AndroidRecord {
    std::vector<std::string> classesFound;  // every FindClass, in order
    int activityReads = 0;
    std::vector<std::pair<std::string, JavaArgs>> staticCalls;  // on the content opener
    bool activityFails = false;
    std::weak_ptr<AndroidClass> lastHostClass;
};

class FakeActivity : public AndroidObject {
public:
    const std::string& className() const override { return m_name; }
    JavaValue Call(const std::string&, const JavaArgs&) override { return {}; }
    JavaValue Get(const std::string&) override { return {}; }

private:
    std::string m_name = "android.app.Activity";
};

class FakeClass : public AndroidClass {
public:
    FakeClass(std::string name, std::shared_ptr<AndroidRecord> rec, std::shared_ptr<FakeActivity> activity)
        : m_name(std::move(name)), m_rec(std::move(rec)), m_activity(std::move(activity)) {}
    const std::string& name() const override { return m_name; }
    JavaValue GetStatic(const std::string& field) override {
        if (m_name != AndroidBridge::kHostClass || field != "currentActivity")
            throw AndroidException("no field " + field);
        ++m_rec->activityReads;
        if (m_rec->activityFails) throw AndroidException("activity not ready");
        return std::shared_ptr<AndroidObject>(m_activity);
    }
    JavaValue CallStatic(const std::string& method, const JavaArgs& args) override {
        m_rec->staticCalls.emplace_back(m_name + "." + method, args);
        return {};
    }

private:
    std::string m_name;
    std::shared_ptr<AndroidRecord> m_rec;
    std::shared_ptr<FakeActivity> m_activity;
};

class FakeAndroid : public AndroidBridge {
public:
    explicit FakeAndroid(std::shared_ptr<AndroidRecord> rec) : m_rec(std::move(rec)) {}
    std::shared_ptr<AndroidClass> FindClass(const std::string& name) override {
        m_rec->classesFound.push_back(name);
        auto c = std::make_shared<FakeClass>(name, m_rec, activity);
        if (name == kHostClass) m_rec->lastHostClass = c;
        return c;
    }
    std::shared_ptr<AndroidObject> NewObject(const std::string& className, const JavaArgs&) override {
        throw AndroidException("no class " + className);
    }
    std::shared_ptr<FakeActivity> activity = std::make_shared<FakeActivity>();

private:
    std::shared_ptr<AndroidRecord> m_rec;
};

inline const char* kMainScene = R"({"objects": [{"name": "Canvas", "components": [
    {"type": "ADS", "fields": {
      "rewardFile": "Canvas/RewardFile", "rewardFile_finish": "Canvas/RewardFileFinish",
      "rewardBonus": "Canvas/RewardBonus", "rewardBonus_finish": "Canvas/RewardBonusFinish",
      "toast": "Canvas/Toast", "toastText": "Canvas/ToastText",
      "toastDOWNLOADED": "Canvas/ToastDownloaded", "toastTextDOWNLOADED": "Canvas/ToastTextDownloaded"}}],
  "children": [
    {"name": "RewardFile", "active": false}, {"name": "RewardFileFinish", "active": false},
    {"name": "RewardBonus", "active": false}, {"name": "RewardBonusFinish", "active": false},
    {"name": "Toast", "active": false, "image": {}}, {"name": "ToastText", "active": false, "label": {}},
    {"name": "ToastDownloaded", "active": false, "image": {}},
    {"name": "ToastTextDownloaded", "active": false, "label": {}}]}]})";

class AddonsTest : public testing_support::EngineTest {
protected:
    // Starts (or, after stop(), restarts as a new process would) the app on the main scene.
    void startApp(bool withAndroid = true) {
        make();
        standins::install(*eng, {data, true, nullptr});
        if (withAndroid) eng->setAndroid(std::make_unique<FakeAndroid>(android));
        testing_support::writeText(assets + "/scenes/scenes.json",
                                   R"({"scenes": {"2": "main.json", "3": "other.json"}})");
        testing_support::writeText(assets + "/scenes/main.json", kMainScene);
        testing_support::writeText(assets + "/scenes/other.json", R"({"objects": [{"name": "Empty"}]})");
        ASSERT_TRUE(eng->start(2));
        ads = static_cast<ADS*>(eng->scene()->find("Canvas")->components().at(0));
        frames(1);
    }
    void stop() {
        eng.reset();
        Registry::instance().resetClassState();
        m_nextFrame = 0;
        android = std::make_shared<AndroidRecord>();
    }
    void asset(const std::string& name, const std::string& bytes) {
        testing_support::writeText(assets + "/" + name, bytes);
    }
    std::string storage() const { return eng->files().storagePath(); }
    std::string stored(const std::string& name) const {
        std::ifstream in(eng->files().join(storage(), name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    bool active(const std::string& path) const { return eng->scene()->find(path)->activeSelf(); }
    int count(const std::string& event) const {
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }
    std::vector<std::string> logsAfter(const std::string& line) const {
        auto all = logText();
        auto it = std::find(all.begin(), all.end(), line);
        return it == all.end() ? std::vector<std::string>{} : std::vector<std::string>(it + 1, all.end());
    }

    ADS* ads = nullptr;
    std::shared_ptr<AndroidRecord> android = std::make_shared<AndroidRecord>();
};

}  // namespace addons_test
