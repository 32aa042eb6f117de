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
#include "packs/packs.h"
#include "platform/android.h"
#include "platform/handover.h"
#include "standins/android/desktop_bridge.h"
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
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &err);
    zip_t* z = src ? zip_open_from_source(src, ZIP_RDONLY, &err) : nullptr;
    zip_error_fini(&err);
    if (!z) {
        if (src) zip_source_free(src);
        throw std::runtime_error("not a zip");
    }
    ZipFiles r;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
        std::string content(static_cast<std::size_t>(st.size), '\0');
        zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
        if (!f || zip_fread(f, content.data(), content.size()) != static_cast<zip_int64_t>(content.size()))
            throw std::runtime_error("cannot read " + std::string(st.name));
        zip_fclose(f);
        r.emplace_back(st.name, std::move(content));
    }
    zip_discard(z);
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

// The behaviour pack and its resource pack that the importer's tests build their packs from.
namespace pack_pair {
inline const std::string kBp = "9526efc3-7fcb-4887-84c2-d6c5e932294e";
inline const std::string kBpMod = "5f25ad4f-7198-4bfe-b388-4dd12bff4f6b";
inline const std::string kRp = "beb6e07f-5583-4189-bc08-cd3e7e1dd62e";
inline const std::string kRpMod = "d057f3e3-081f-481e-a41f-07dc56a5a90c";

inline nlohmann::json rp(nlohmann::json version = {1, 0, 0}) {
    return manifestJson(2, "Test RP", kRp, "resources", kRpMod, version);
}
inline nlohmann::json bp(nlohmann::json version = {1, 0, 0}) {
    nlohmann::json m = manifestJson(2, "Test BP", kBp, "data", kBpMod, version);
    m["dependencies"] = nlohmann::json::array({dependsOn(kRp, version)});
    return m;
}
inline std::string text(const nlohmann::json& j) {
    return j.dump(2);
}
}  // namespace pack_pair

// A folder of its own for each test of importing: the game folder (`game`, made by the first import)
// and the files handed in (`file`), removed afterwards.
class GameFolderTest : public ::testing::Test {
protected:
    explicit GameFolderTest(const char* name) : m_name(name) {}
    void SetUp() override {
        root = makeTempDir(m_name);
        game = root + "/game";
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    // Writes a file handed in under that name; returns its path.
    std::string file(const std::string& name, const std::string& bytes) {
        const std::string path = root + "/in/" + name;
        writeText(path, bytes);
        return path;
    }
    std::string root, game;

private:
    const char* m_name;
};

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
    // Then waits for the import and runs the main-thread queue, where its outcome arrives.
    void openContent(const std::string& path) {
        auto host = bridge->FindClass(AndroidBridge::kHostClass);
        auto activity = host->GetStatic("currentActivity");
        bridge->FindClass(standins::kContentOpenerClass)->CallStatic("OpenContent", {activity, path});
        settle();
    }
    void settle() {
        bridge->contentOpener().waitIdle();
        eng->frame(eng->now());
    }
    // The latest hand-over of the stored file of that name, in the importer's words.
    struct WordedPack {
        packs::Result result = packs::Result::Refused;
        std::string name, folder;
        std::vector<std::string> needs;
        std::string words;
    };
    struct Worded {
        Handover::State state = Handover::State::Unknown;
        bool ok = false;
        std::string headline, reason;
        std::vector<WordedPack> packs;
        std::vector<std::string> worlds;  // the sentences of each world, one after the other
        std::uint64_t serial = 0;
    };
    // `file`: a name in storage, or a path as it was handed over.
    Worded outcome(const std::string& file, const std::string& language = "en") {
        const bool path = file.empty() || file.find('/') != std::string::npos;
        const Handover h = eng->handovers().latest(path ? file : storage() + "/" + file);
        Worded w;
        w.state = h.state;
        w.serial = h.serial;
        if (h.state != Handover::State::Done) return w;
        w.ok = h.outcome.ok();
        w.headline = packs::headline(h.outcome, language);
        if (h.outcome.refusal) w.reason = packs::reasonWords(h.outcome.refusal, language);
        for (const auto& p : h.outcome.packs) {
            WordedPack wp{p.result, p.name.empty() ? p.where : p.name, {}, {}, packs::packWords(p, language)};
            if (p.result != packs::Result::Refused) wp.folder = packs::kindFolder(p.kind);
            for (const auto& n : p.needs) wp.needs.push_back(n.version.empty() ? n.uuid : n.uuid + " " + n.version);
            w.packs.push_back(std::move(wp));
        }
        for (const auto& world : h.outcome.worlds)
            for (const auto& line : packs::worldWords(world, language)) w.worlds.push_back(line);
        return w;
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
