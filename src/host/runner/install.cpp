// `brevox --headless --install FILE`: one pack file into the game folder, the way the app hands its
// files over, with no scene run. For scripts, and for testing the importer on real packs.
#include <filesystem>
#include <iostream>

#include "cli.h"
#include "engine/incoming.h"
#include "packs/packs.h"
#include "standins/android/desktop_bridge.h"

namespace host {

namespace {

const char* resultWord(PackResult r) {
    switch (r) {
        case PackResult::Imported:
            return "imported";
        case PackResult::Replaced:
            return "replaced";
        case PackResult::AlreadyThere:
            return "already there";
        case PackResult::Refused:
            break;
    }
    return "refused";
}

}  // namespace

int runInstall(const CommonOptions& options) {
    CommonOptions o = options;
    if (o.dataDir.empty()) o.dataDir = userDataDir();
    std::error_code ec;
    std::filesystem::create_directories(o.dataDir, ec);
    try {
        AppInstance app = makeApp(o, nullptr);
        engine::Engine& e = *app.engine;
        e.logHub().addSink([](const engine::LogLine& l) {
            if (l.level == engine::LogLevel::Error) std::cerr << l.text << std::endl;
        });
        const IncomingFile file = engine::readIncomingFile(o.install, e.incoming().limit());
        if (!file.read && !file.tooLarge) {
            std::cerr << o.install << ": cannot be read: " << file.error << std::endl;
            return 2;
        }
        if (file.tooLarge) {
            // Not read at all; worded as the importer words a file over its limit.
            const packs::Refusal r{packs::Why::TooLarge, {}, e.incoming().limit()};
            std::cout << file.name << ": refused: " << packs::reasonWords(r, o.language) << std::endl;
            return 1;
        }
        // As the app does: a copy in its own folder of app storage, handed to the content opener.
        const std::string folder = e.files().join(e.files().storagePath(), "incoming");
        const std::string path = e.files().join(folder, file.name);
        e.files().makeFolder(folder);
        e.files().writeAll(path, file.bytes);
        const std::uint64_t before = e.handovers().latest(file.name, o.language).serial;
        auto activity = e.android().FindClass(AndroidBridge::kHostClass)->GetStatic("currentActivity");
        e.android().FindClass(standins::kContentOpenerClass)->CallStatic("OpenContent", {activity, path});
        HandoverOutcome out = e.handovers().latest(file.name, o.language);
        for (std::int64_t t = 0; out.state == HandoverOutcome::State::Pending && t < 600'000'000; t += 1000) {
            e.frame(t);
            out = e.handovers().latest(file.name, o.language);
        }
        if (out.state != HandoverOutcome::State::Done || out.serial <= before) {
            std::cerr << file.name << ": the content opener gave no outcome" << std::endl;
            return 2;
        }
        if (!out.reason.empty() || out.packs.empty())
            std::cout << file.name << ": refused: " << (out.reason.empty() ? out.headline : out.reason) << std::endl;
        // A fixed word first for scripts, then the sentence a user reads.
        for (const PackOutcome& p : out.packs)
            std::cout << file.name << ": " << resultWord(p.result) << ": " << p.words << std::endl;
        return out.ok ? 0 : 1;
    } catch (const std::exception& ex) {
        std::cerr << ex.what() << std::endl;
        return 2;
    }
}

}  // namespace host
