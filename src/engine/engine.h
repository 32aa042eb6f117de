#pragma once
// The runtime: frame loop, clock, main-thread queue, input, scene loading, and the platform services
// of this machine.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "../platform/services.h"
#include "../platform/types.h"
#include "log.h"
#include "scene_graph.h"

namespace engine {

class SqlitePrefs;
class LocalFiles;
class RequestWorker;
class StorageWriter;
class LocalIncoming;

struct EngineConfig {
    std::string assetsDir;  // the read-only assets
    std::string dataDir;    // app data: storage/, prefs.db, game/, Pictures/
    PlatformId platform = PlatformId::Android;
    std::string language = "en";
    std::string packageId = "app.brevox.addons";
    // The system's text scale (1 the default size, up to 2): the phone's font-scale setting, the
    // desktop's --text-scale.
    float textScale = 1;
    // Headless: every request sent in a frame is finished before the next frame begins.
    bool deterministicRequests = false;
};

struct InputEvent {
    std::function<void()> deliver;
};

class Engine final : public Services, public System, public Input {
public:
    explicit Engine(EngineConfig config);
    ~Engine() override;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const EngineConfig& config() const { return m_config; }

    // The platform SDKs of this machine; the host plugs them in.
    void setAdMob(std::unique_ptr<AdMobSdk> sdk);
    void setVelto(std::unique_ptr<velto::Sdk> sdk);
    void setGallery(std::unique_ptr<GallerySaver> g);
    void setAndroid(std::unique_ptr<AndroidBridge> a);
    void setHandovers(std::unique_ptr<Handovers> h);
    void setGameContents(std::unique_ptr<GameContents> c);
    // A preference store of the host's own in place of the file's (tests: one that fails).
    void setPrefs(std::unique_ptr<Prefs> prefs) { m_hostPrefs = std::move(prefs); }
    // Run at the start of every frame, before the main-thread queue: stand-ins that count their
    // latencies on the engine clock deliver here, so what they hand over is handled in that frame.
    void addFrameTick(std::function<void()> tick) { m_ticks.push_back(std::move(tick)); }

    // Scenes. start() builds the first scene at time 0; false (with the reason logged) when it fails.
    bool start(int firstScene = 0);
    Scene* scene() const { return m_scene.get(); }
    bool loadSceneNow(int index);  // builds at once; used by start and step 6 of the frame
    std::optional<std::string> sceneFile(int index) const;
    std::string scenesDir() const;

    // Runs one frame at the given time (microseconds); time never goes back.
    void frame(std::int64_t time);
    std::int64_t now() const { return m_now; }
    std::uint64_t frameNumber() const { return m_frame; }

    // Input for the next frame, delivered in order in its input step.
    void queueInput(std::function<void()> deliver) { m_inputQueue.push_back({std::move(deliver)}); }
    void pressButton(Button& b);  // its event list; also the primary pointer going down
    void clickButton(Button& b);  // its event list alone: a finger lifted inside a pressed button
    void setBackKeyDown() { m_backDown = true; }
    void setPointerDown() { m_pointerDown = true; }

    LogHub& logHub() { return m_log; }
    // Events recorded for tests and the runner.
    void setEventSink(std::function<void(std::string_view)> sink) { m_eventSink = std::move(sink); }
    // Opens a link for the app; returns false when it could not. Without one, links count as opened.
    void setLinkOpener(std::function<bool(const std::string&)> f) { m_linkOpener = std::move(f); }
    // The notice on screen now, or null.
    const std::string* notice() const { return m_now < m_noticeUntil ? &m_notice : nullptr; }
    void setQuitHandler(std::function<void()> f) { m_quit = std::move(f); }

    // Services
    Log& log() override { return m_log; }
    Prefs& prefs() override;
    Files& files() override;
    System& system() override { return *this; }
    Input& input() override { return *this; }
    AdMobSdk& admob() override;
    velto::Sdk& velto() override;
    GallerySaver& gallery() override;
    AndroidBridge& android() override;
    Handovers& handovers() override;
    IncomingFiles& incoming() override;
    GameContents& gameContents() override;
    LocalIncoming& localIncoming() { return *m_incoming; }
    void loadScene(int index) override { m_pendingScene = index; }
    void postToMain(AliveToken owner, std::function<void()> action) override;
    void post(std::function<void()> action) { postToMain(m_selfToken, std::move(action)); }
    void recordEvent(std::string_view event) override;

    // System
    PlatformId platform() const override { return m_config.platform; }
    std::string language() const override { return m_config.language; }
    std::string packageId() const override { return m_config.packageId; }
    float textScale() const override { return m_config.textScale; }
    bool openLink(const std::string& url) override;
    void showNotice(const std::string& text) override;
    void quit() override;
    bool parseColor(std::string_view text, Color& out) const override;

    // Input
    bool keyDown(Key key) const override { return key == Key::Back && m_backDownNow; }
    bool pointerDown() const override { return m_pointerDownNow; }

    RequestWorker& requests() { return *m_requests; }
    StorageWriter& storageWrites() { return *m_writes; }

    static Engine* current();

private:
    void runQueue();

    EngineConfig m_config;
    LogHub m_log;
    std::unique_ptr<SqlitePrefs> m_prefs;
    std::unique_ptr<Prefs> m_hostPrefs;
    std::unique_ptr<LocalFiles> m_files;
    std::unique_ptr<RequestWorker> m_requests;
    std::unique_ptr<StorageWriter> m_writes;
    std::unique_ptr<AdMobSdk> m_admob;
    std::unique_ptr<velto::Sdk> m_velto;
    std::unique_ptr<GallerySaver> m_gallery;
    std::unique_ptr<AndroidBridge> m_android;
    std::unique_ptr<Handovers> m_handovers;
    std::unique_ptr<GameContents> m_gameContents;
    std::unique_ptr<LocalIncoming> m_incoming;
    std::unique_ptr<Scene> m_scene;
    std::optional<int> m_pendingScene;
    std::int64_t m_now = 0;
    std::uint64_t m_frame = 0;

    mutable std::mutex m_queueMutex;
    std::vector<std::pair<AliveToken, std::function<void()>>> m_queue;
    std::shared_ptr<const void> m_self = std::make_shared<int>(0);
    AliveToken m_selfToken = m_self;

    std::vector<std::function<void()>> m_ticks;
    std::vector<InputEvent> m_inputQueue;
    bool m_backDown = false, m_pointerDown = false;
    bool m_backDownNow = false, m_pointerDownNow = false;

    std::function<void(std::string_view)> m_eventSink;
    std::function<bool(const std::string&)> m_linkOpener;
    std::string m_notice;
    std::int64_t m_noticeUntil = 0;
    std::function<void()> m_quit;
    Engine* m_previous = nullptr;
};

}  // namespace engine
