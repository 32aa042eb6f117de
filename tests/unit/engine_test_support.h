/*
 * Gives tests file helpers and a fixture that runs an engine in a temporary folder. Setup clears
 * the class state and creates the folders; startWith then writes the scene files, builds the
 * engine through make and starts scene 0. After that, frames drives time forward, while events and
 * log lines are collected for checking. The engine pointer is null until make or startWith has
 * run.
 */
#pragma once
// A headless engine over a temporary data folder, with scenes given as JSON text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/scene_loader.h"
#include "platform/registry.h"

namespace testing_support {

// mkdtemp replaces the six X characters in place, so `p` holds the real name afterwards.
inline std::string makeTempDir(const std::string& stem) {
    std::string p = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
    if (!::mkdtemp(p.data())) throw std::runtime_error("mkdtemp");
    return p;
}

// A file that cannot be opened reads as an empty string.
inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Registry::instance().resetClassState();
        m_root = makeTempDir("brevox-test");
        assets = m_root + "/assets";
        data = m_root + "/data";
        std::filesystem::create_directories(assets + "/scenes");
        std::filesystem::create_directories(data);
    }
    void TearDown() override {
        // The engine goes first, while its folder and the `events` list its sink writes to still
        // exist.
        eng.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    engine::Engine& make(engine::EngineConfig cfg = {}) {
        cfg.assetsDir = assets;
        cfg.dataDir = data;
        cfg.deterministicRequests = true;
        eng = std::make_unique<engine::Engine>(cfg);
        eng->setEventSink([this](std::string_view e) { events.emplace_back(e); });
        return *eng;
    }
    // Scene 0 from the given JSON text; starts the engine on it.
    engine::Engine& startWith(const std::string& sceneJson, engine::EngineConfig cfg = {}) {
        writeText(assets + "/scenes/scenes.json", R"({"scenes": {"0": "s0.json", "1": "s1.json"}})");
        writeText(assets + "/scenes/s0.json", sceneJson);
        auto& e = make(cfg);
        EXPECT_TRUE(e.start(0));
        return e;
    }
    // The frame number carries on between calls: frames(2) passes 0 and 1000, and a following
    // frames(1) passes 2000.
    void frames(int n, std::int64_t step = 1000) {
        for (int i = 0; i < n; ++i) {
            eng->frame(m_nextFrame * step);
            ++m_nextFrame;
        }
    }
    std::vector<std::string> logText() const {
        std::vector<std::string> r;
        for (const auto& l : eng->logHub().lines()) r.push_back(l.text);
        return r;
    }

    std::string assets, data;
    std::unique_ptr<engine::Engine> eng;
    std::vector<std::string> events;
    std::int64_t m_nextFrame = 0;

private:
    std::string m_root;
};

}  // namespace testing_support
