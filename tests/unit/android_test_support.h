#pragma once
// An engine with this machine's Android bridge, small pack archives made on the spot, and the
// content opener reached the way the app reaches it.
#include <zip.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine_test_support.h"
#include "platform/android.h"
#include "platform/types.h"
#include "standins/android/desktop_bridge.h"
#include "standins/android/zip_archive.h"
#include "standins/standins.h"

namespace testing_support {

using ZipFiles = std::vector<std::pair<std::string, std::string>>;  // entry name -> content

inline std::string zipBytes(const ZipFiles& files) {
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* buf = zip_source_buffer_create(nullptr, 0, 0, &err);
    zip_t* z = zip_open_from_source(buf, ZIP_TRUNCATE, &err);
    if (!z) throw std::runtime_error("zip_open_from_source");
    zip_source_keep(buf);
    for (const auto& [name, content] : files) {
        if (name.back() == '/') {
            zip_dir_add(z, name.c_str(), ZIP_FL_ENC_RAW);
            continue;
        }
        void* copy = std::malloc(content.size() + 1);
        std::memcpy(copy, content.data(), content.size());
        zip_source_t* s = zip_source_buffer(z, copy, content.size(), 1);
        if (zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_RAW) < 0) {
            zip_source_free(s);
            throw std::runtime_error("zip_file_add " + name);
        }
    }
    if (zip_close(z) != 0) throw std::runtime_error("zip_close");
    std::string out;
    zip_source_open(buf);
    zip_source_seek(buf, 0, SEEK_END);
    out.resize(static_cast<std::size_t>(zip_source_tell(buf)));
    zip_source_seek(buf, 0, SEEK_SET);
    zip_source_read(buf, out.data(), out.size());
    zip_source_close(buf);
    zip_source_free(buf);
    zip_error_fini(&err);
    return out;
}

// Every entry of a zip, read back.
inline ZipFiles unzip(const std::string& bytes) {
    std::string error;
    const ByteView view(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    auto a = standins::ZipArchive::open(view, error);
    if (!a) throw std::runtime_error(error);
    ZipFiles r;
    for (std::size_t i = 0; i < a->entries().size(); ++i) {
        Bytes b;
        if (!a->read(i, 1 << 30, b, error)) throw std::runtime_error(error);
        r.emplace_back(a->entries()[i].name, std::string(b.begin(), b.end()));
    }
    return r;
}

// A manifest as the game's makers write them.
inline nlohmann::json manifestJson(int format, const std::string& name, const std::string& uuid,
                                   const std::string& type, const std::string& moduleUuid,
                                   nlohmann::json version = {1, 0, 0}) {
    nlohmann::json m = {
        {"format_version", format},
        {"header", {{"name", name}, {"description", name + " pack"}, {"uuid", uuid}, {"version", version}}},
        {"modules", {{{"type", type}, {"uuid", moduleUuid}, {"version", {1, 0, 0}}}}}};
    if (format >= 2 && type != "skin_pack") m["header"]["min_engine_version"] = {1, 20, 0};
    return m;
}

inline nlohmann::json dependsOn(const std::string& uuid, nlohmann::json version = {1, 0, 0}) {
    return {{"uuid", uuid}, {"version", version}};
}

class AndroidTest : public EngineTest, public standins::Presenter {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        make();
        standins::installAndroid(*eng, {data, true, this});
        bridge = &dynamic_cast<standins::DesktopBridge&>(eng->android());
    }
    void TearDown() override {
        bridge = nullptr;
        EngineTest::TearDown();
    }
    void shareSheet(const std::string& title, const std::string& text) override { sheets.emplace_back(title, text); }

    std::string storage() const { return eng->files().storagePath(); }
    std::string game() const { return data + "/game/games/com.mojang"; }
    std::string store(const std::string& name, const std::string& bytes) {
        const std::string p = storage() + "/" + name;
        writeText(p, bytes);
        return p;
    }
    // OpenContent through the bridge as the app calls it: the activity, then the path.
    void openContent(const std::string& path) {
        auto host = bridge->FindClass(AndroidBridge::kHostClass);
        auto activity = host->GetStatic("currentActivity");
        bridge->FindClass(standins::kContentOpenerClass)->CallStatic("OpenContent", {activity, path});
    }
    // The content opener's lines since the last call.
    std::vector<std::string> openerLines() {
        std::vector<std::string> r;
        const auto& lines = eng->logHub().lines();
        for (; m_seen < lines.size(); ++m_seen)
            if (lines[m_seen].text.rfind("Content opener: ", 0) == 0) r.push_back(lines[m_seen].text);
        return r;
    }
    std::vector<std::string> gameFolders() const {
        std::vector<std::string> r;
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(game(), ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); ++it)
            if (it.depth() == 1) r.push_back(std::filesystem::relative(it->path(), game()).string());
        std::sort(r.begin(), r.end());
        return r;
    }

    standins::DesktopBridge* bridge = nullptr;
    std::vector<std::pair<std::string, std::string>> sheets;

private:
    std::size_t m_seen = 0;
};

}  // namespace testing_support
