// The preference store file: whatever bytes are found under prefs.db, the store opens (keeping a
// damaged file or one that refuses writes aside), reads and writes, and a write always reads back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/log.h"
#include "engine/prefs.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    static const std::string dir = [] {
        const std::string d = fuzzing::scratchDir() + "/prefs";
        fs::create_directories(d);
        return d;
    }();
    const std::string path = dir + "/prefs.db";
    // What the last input left: the store, its journal, the copies kept aside, a half-built fresh one.
    for (const char* leftover : {"", "-journal", ".corrupt", ".readonly", ".new", ".new-journal"})
        ::unlink((path + leftover).c_str());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    engine::LogHub log;
    {
        engine::SqlitePrefs prefs(path, log);
        (void)prefs.getInt("TestKey1", 0);
        (void)prefs.hasKey("Skin3");
        prefs.setInt("TestKey1", 1);
        if (prefs.getInt("TestKey1", 0) != 1) std::abort();
    }
    return 0;
}
