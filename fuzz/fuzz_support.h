#pragma once
// One engine per fuzzing process, over the built assets and a scratch data folder.
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/engine.h"

namespace fuzzing {

// A scratch folder, on a memory file system when there is one: some targets write each input.
inline std::string scratchDir() {
    static const std::string dir = [] {
        const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string p = std::string(base) + "/brevox-fuzz-XXXXXX";
        if (!::mkdtemp(p.data())) std::abort();
        return p;
    }();
    return dir;
}

inline engine::Engine& fuzzEngine() {
    static std::unique_ptr<engine::Engine> e = [] {
        engine::EngineConfig cfg;
        cfg.assetsDir = BREVOX_ASSETS_DIR;
        cfg.dataDir = scratchDir() + "/engine";
        cfg.deterministicRequests = true;
        return std::make_unique<engine::Engine>(cfg);
    }();
    return *e;
}

}  // namespace fuzzing
