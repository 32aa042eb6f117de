#include "engine.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "../platform/admob.h"
#include "../platform/android.h"
#include "../platform/gallery.h"
#include "../platform/game_contents.h"
#include "../platform/handover.h"
#include "../platform/text_forms.h"
#include "../platform/velto.h"
#include "files.h"
#include "local_incoming.h"
#include "prefs.h"
#include "requests.h"
#include "scene_loader.h"
#include "storage_writes.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
}

Engine* Engine::current() {
    return g_current;
}

Engine::Engine(EngineConfig config) : m_config(std::move(config)) {
    m_previous = g_current;
    g_current = this;
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string storage = m_config.dataDir + "/storage";
    fs::create_directories(storage, ec);
    if (ec || ::access(m_config.dataDir.c_str(), W_OK) != 0)
        throw std::runtime_error("The data folder " + m_config.dataDir +
                                 " cannot be written: " + (ec ? ec.message() : std::string("permission denied")));
    if (!fs::is_directory(m_config.assetsDir, ec))
        throw std::runtime_error("The assets folder " + m_config.assetsDir + " does not exist");
    m_files = std::make_unique<LocalFiles>(m_config.assetsDir, storage);
    // Temporaries of copies a kill cut short; the files under the real names are whole.
    for (const std::string& name : sweepTemporaries(storage))
        m_log.info("Removed " + name + ", left in app storage by a copy that did not finish");
    // A file from outside being taken in when the app was killed leaves its temporary there.
    for (const std::string& name : sweepTemporaries(storage + "/" + kIncomingFolder))
        m_log.info("Removed " + std::string(kIncomingFolder) + "/" + name +
                   ", left by a file taken in that did not finish");
    m_prefs = std::make_unique<SqlitePrefs>(m_config.dataDir + "/prefs.db", m_log);
    m_requests = std::make_unique<RequestWorker>([this](std::function<void()> a) { post(std::move(a)); });
    m_writes = std::make_unique<StorageWriter>(*m_files);
    m_incoming = std::make_unique<LocalIncoming>(*this, m_config.deterministicRequests);
}

Engine::~Engine() {
    m_scene.reset();
    m_hostPrefs.reset();
    m_ticks.clear();
    m_requests.reset();  // joins the workers before the queue goes
    m_writes.reset();
    m_admob.reset();
    m_velto.reset();
    m_gallery.reset();
    m_android.reset();
    m_handovers.reset();
    m_gameContents.reset();  // joins its worker before the queue goes
    m_incoming.reset();
    if (g_current == this) g_current = m_previous;
}

void Engine::setAdMob(std::unique_ptr<AdMobSdk> sdk) {
    m_admob = std::move(sdk);
}
void Engine::setVelto(std::unique_ptr<velto::Sdk> sdk) {
    m_velto = std::move(sdk);
}
void Engine::setGallery(std::unique_ptr<GallerySaver> g) {
    m_gallery = std::move(g);
}
void Engine::setAndroid(std::unique_ptr<AndroidBridge> a) {
    m_android = std::move(a);
}
void Engine::setGameContents(std::unique_ptr<GameContents> c) {
    m_gameContents = std::move(c);
}

GameContents& Engine::gameContents() {
    if (!m_gameContents) return Services::gameContents();
    return *m_gameContents;
}

void Engine::setHandovers(std::unique_ptr<Handovers> h) {
    m_handovers = std::move(h);
}

Prefs& Engine::prefs() {
    return m_hostPrefs ? *m_hostPrefs : *m_prefs;
}
Files& Engine::files() {
    return *m_files;
}

AdMobSdk& Engine::admob() {
    if (!m_admob) throw std::logic_error("no AdMob SDK on this machine");
    return *m_admob;
}
velto::Sdk& Engine::velto() {
    if (!m_velto) throw std::logic_error("no video-ad SDK on this machine");
    return *m_velto;
}
GallerySaver& Engine::gallery() {
    if (!m_gallery) throw std::logic_error("no gallery on this machine");
    return *m_gallery;
}
IncomingFiles& Engine::incoming() {
    return *m_incoming;
}
AndroidBridge& Engine::android() {
    if (!m_android) throw std::logic_error("no Android bridge on this machine");
    return *m_android;
}

namespace {
// Where nothing reports on hand-overs, as on a phone: every outcome is unknown.
class UnknownHandovers final : public Handovers {
public:
    Handover latest(const std::string& path) const override {
        Handover h;
        h.path = path;
        return h;
    }
};
}  // namespace

Handovers& Engine::handovers() {
    if (!m_handovers) m_handovers = std::make_unique<UnknownHandovers>();
    return *m_handovers;
}

std::string Engine::scenesDir() const {
    return m_config.assetsDir + "/scenes";
}

std::optional<std::string> Engine::sceneFile(int index) const {
    std::ifstream in(scenesDir() + "/scenes.json");
    if (!in) return std::nullopt;
    try {
        const auto j = nlohmann::json::parse(in);
        const auto& list = j.at("scenes");
        const auto key = std::to_string(index);
        if (!list.contains(key)) return std::nullopt;
        return list.at(key).get<std::string>();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

namespace {
// Why the scene list cannot be used at all, or empty when it can.
std::string sceneListProblem(const std::string& path) {
    std::ifstream in(path);
    if (!in) return "The scene list " + path + " cannot be read";
    try {
        const auto j = nlohmann::json::parse(in);
        if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_object())
            return "The scene list " + path + " has no \"scenes\" object";
    } catch (const std::exception& e) {
        return "The scene list " + path + " is malformed: " + e.what();
    }
    return {};
}
}  // namespace

bool Engine::start(int firstScene) {
    return loadSceneNow(firstScene);
}

bool Engine::loadSceneNow(int index) {
    const auto file = sceneFile(index);
    if (!file) {
        const std::string problem = sceneListProblem(scenesDir() + "/scenes.json");
        m_log.error(problem.empty() ? "Scene " + std::to_string(index) + " is not in the scene list" : problem);
        return false;
    }
    auto next = std::make_unique<Scene>(*this, index, *file);
    try {
        loadSceneFile(*next, scenesDir(), *file);
    } catch (const std::exception& e) {
        m_log.error(e.what());
        return false;
    }
    m_scene.reset();  // routines, delayed calls, components and objects of the old scene go here
    m_scene = std::move(next);
    recordEvent("scene " + std::to_string(index));
    m_scene->start();
    return true;
}

void Engine::postToMain(AliveToken owner, std::function<void()> action) {
    std::lock_guard lock(m_queueMutex);
    m_queue.emplace_back(std::move(owner), std::move(action));
}

void Engine::runQueue() {
    std::vector<std::pair<AliveToken, std::function<void()>>> batch;
    {
        std::lock_guard lock(m_queueMutex);
        batch.swap(m_queue);
    }
    for (auto& [owner, action] : batch) {
        if (owner.expired()) continue;
        try {
            action();
        } catch (const std::exception& e) {
            m_log.error(std::string("Action on the main thread failed: ") + e.what());
        }
    }
}

void Engine::pressButton(Button& b) {
    m_pointerDown = true;
    b.onClick.invoke();
}

void Engine::clickButton(Button& b) {
    b.onClick.invoke();
}

void Engine::frame(std::int64_t time) {
    m_now = std::max(time, m_now);
    ++m_frame;
    // Preference writes a busy or failing store could not take yet.
    m_prefs->retryPending();
    // 1. Actions handed over from other threads.
    for (auto& tick : m_ticks) tick();
    if (m_config.deterministicRequests) {
        m_requests->waitIdle();
        m_writes->waitIdle();
    }
    runQueue();
    // 2. Input, in the order it came.
    m_backDown = m_pointerDown = false;
    auto input = std::move(m_inputQueue);
    m_inputQueue.clear();
    for (auto& ev : input) {
        try {
            ev.deliver();
        } catch (const std::exception& e) {
            m_log.error(std::string("Input handling failed: ") + e.what());
        }
    }
    // The back key closes the dialog on top before anything else sees it, as the phone does.
    if (m_backDown && m_scene && m_scene->cancelTopDialog()) m_backDown = false;
    m_backDownNow = m_backDown;
    m_pointerDownNow = m_pointerDown;
    if (m_scene) {
        // 3. Per-frame hooks.  4. Routines.  5. Delayed calls.
        m_scene->runFrameHooks();
        m_scene->runRoutines(m_now, m_frame);
        m_scene->runDelayedCalls(m_now);
        m_scene->cancelOrphanDialogs();
    }
    // 6. A scene load asked for during this frame.
    if (m_pendingScene) {
        const int index = *m_pendingScene;
        m_pendingScene.reset();
        loadSceneNow(index);
    }
}

void Engine::recordEvent(std::string_view event) {
    if (m_eventSink) m_eventSink(event);
}

bool Engine::openLink(const std::string& url) {
    recordEvent("link " + url);
    return !m_linkOpener || m_linkOpener(url);
}

void Engine::showNotice(const std::string& text) {
    recordEvent("notice " + text);
    m_notice = text;
    m_noticeUntil = m_now + 3'000'000;
}

void Engine::quit() {
    recordEvent("quit");
    if (m_quit) m_quit();
}

bool Engine::parseColor(std::string_view text, Color& out) const {
    return parseHexColor(text, out);
}
}  // namespace engine

Services& app() {
    engine::Engine* e = engine::Engine::current();
    if (!e) throw std::logic_error("the app's services are not running");
    return *e;
}
