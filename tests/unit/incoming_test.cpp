// Files handed to the app from outside: how this machine reads them, the name a copy is kept under,
// and what the panel says where the hand-over cannot be followed or fails.
#include "platform/incoming.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "addons/IncomingPack.h"
#include "engine/accessible_scene.h"
#include "engine/local_incoming.h"
#include "engine_test_support.h"
#include "platform/handover.h"
#include "platform/services.h"
#include "standins/android/desktop_bridge.h"
#include "standins/standins.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

class IncomingFileRead : public EngineTest {
protected:
    // What the incoming folder holds, temporaries included.
    std::vector<std::string> kept(const std::string& folder) {
        std::vector<std::string> r;
        std::error_code ec;
        for (const auto& f : fs::directory_iterator(folder, ec)) r.push_back(f.path().filename().string());
        std::sort(r.begin(), r.end());
        return r;
    }
};

TEST_F(IncomingFileRead, KeepsARegularPackFileWholeInACopyOfItsOwnAndLeavesNothingOfAnyOther) {
    const std::string dir = data + "/outside", into = data + "/storage/incoming";
    writeText(dir + "/pack.mcpack", "0123456789");
    writeText(dir + "/empty.mcpack", "");
    writeText(dir + "/notes.txt", "not a pack");
    fs::create_directories(dir + "/folder.mcpack");
    ASSERT_EQ(::mkfifo((dir + "/pipe.mcpack").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir + "/pipe.txt").c_str(), 0600), 0);
    using S = IncomingFile::State;
    struct Case {
        const char* file;
        std::uint64_t limit;
        S state;
        const char* keptAs;  // in the incoming folder, or null
        const char* bytes;
    };
    const Case cases[] = {
        {"pack.mcpack", 100, S::Stored, "pack.mcpack", "0123456789"},
        {"pack.mcpack", 10, S::Stored, "pack (2).mcpack", "0123456789"},  // a copy of its own
        {"pack.mcpack", 9, S::TooLarge, nullptr, nullptr},
        {"empty.mcpack", 9, S::Stored, "empty.mcpack", ""},
        {"missing.mcpack", 100, S::Unreadable, nullptr, nullptr},
        {"folder.mcpack", 100, S::Unreadable, nullptr, nullptr},
        {"pipe.mcpack", 100, S::Unreadable, nullptr, nullptr},  // refused without waiting for a writer
        {"notes.txt", 100, S::NotAPack, nullptr, nullptr},      // the name first: never read
        {"pipe.txt", 100, S::NotAPack, nullptr, nullptr},
        {"missing.rar", 100, S::NotAPack, nullptr, nullptr},
        {"missing.zip", 100, S::Unreadable, nullptr, nullptr},  // a .zip is read, to be told its ending
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " limit " + std::to_string(c.limit));
        const IncomingFile f = engine::takeIn(dir + "/" + c.file, into, c.limit);
        EXPECT_EQ(f.name, c.file);
        EXPECT_EQ(f.state, c.state) << f.error;
        EXPECT_EQ(f.error.empty(), c.state == S::Stored) << f.error;
        if (c.keptAs) {
            expected.push_back(c.keptAs);
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(f.path, into + "/" + c.keptAs);
            EXPECT_EQ(readText(f.path), c.bytes);
            struct stat st {};
            ASSERT_EQ(::stat(f.path.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0600u) << "readable by the user alone";
        } else {
            EXPECT_TRUE(f.path.empty());
        }
        EXPECT_EQ(kept(into), expected) << "nothing but whole copies, no temporary";
    }
}

TEST_F(IncomingFileRead, AFileOnlyItsOwnerMayReadIsNotCopiedReadableByEveryoneThroughALink) {
    const std::string into = data + "/storage/incoming";
    writeText(data + "/private.bin", "secret");
    ASSERT_EQ(::chmod((data + "/private.bin").c_str(), 0600), 0);
    fs::create_symlink(data + "/private.bin", data + "/shared.mcpack");
    const IncomingFile f = engine::takeIn(data + "/shared.mcpack", into, 100);
    ASSERT_EQ(f.state, IncomingFile::State::Stored) << f.error;
    struct stat st {};
    ASSERT_EQ(::lstat(f.path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << "a copy, not a link";
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(IncomingFileRead, FilesHandedInAreTakenInOffTheMainThreadAndAllTaken) {
    auto& e = make();
    writeText(data + "/a.mcpack", "a");
    writeText(data + "/b.mcaddon", std::string(1001, 'b'));
    writeText(data + "/c.txt", "c");
    engine::LocalIncoming threaded(e, false);
    threaded.setLimit(1000);
    threaded.handIn(data + "/a.mcpack");
    threaded.handIn(data + "/b.mcaddon");
    threaded.handIn(data + "/c.txt");
    threaded.waitIdle();
    std::vector<std::string> names;
    IncomingFile f;
    const char* states[] = {"stored", "not a pack", "too large", "unreadable", "not stored"};
    while (threaded.take(f)) names.push_back(f.name + " " + states[static_cast<int>(f.state)]);
    EXPECT_EQ(names, (std::vector<std::string>{"a.mcpack stored", "b.mcaddon too large", "c.txt not a pack"}));
    EXPECT_EQ(events, (std::vector<std::string>{"incoming " + data + "/a.mcpack", "incoming " + data + "/b.mcaddon",
                                                "incoming " + data + "/c.txt"}));
    // Only a copy the intake made goes when discarded.
    writeText(e.files().storagePath() + "/brevoxpack.mcaddon", "the app's own");
    threaded.discard(e.files().storagePath() + "/brevoxpack.mcaddon");
    threaded.discard(e.files().storagePath() + "/incoming/../brevoxpack.mcaddon");
    EXPECT_TRUE(fs::exists(e.files().storagePath() + "/brevoxpack.mcaddon"));
    threaded.discard(e.files().storagePath() + "/incoming/a.mcpack");
    EXPECT_FALSE(fs::exists(e.files().storagePath() + "/incoming/a.mcpack"));
}

// A disk that fills up while a file is taken in: the write fails part-way (in a child, whose file size
// limit stands for the full disk), and neither the part written nor its temporary is left.
TEST_F(IncomingFileRead, StorageThatFillsUpWhileAFileIsTakenInLeavesNothing) {
    const std::string into = data + "/storage/incoming";
    writeText(data + "/big.mcpack", std::string(5u << 20, 'x'));
    fs::create_directories(into);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit lim{3u << 20, 3u << 20};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        const IncomingFile f = engine::takeIn(data + "/big.mcpack", into, 256u << 20);
        ::_exit(f.state == IncomingFile::State::NotStored && f.path.empty() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "refused as not stored";
    EXPECT_EQ(kept(into), std::vector<std::string>{}) << "no part and no temporary";
}

TEST(IncomingPackName, KeepsThePackEndingAndNothingThatCouldLeadOutOfItsFolder) {
    const std::pair<std::string, std::string> cases[] = {
        {"Furniture.mcaddon", "Furniture.mcaddon"},
        {"Furniture.MCADDON", "Furniture.mcaddon"},
        {"Town.McTemplate", "Town.mctemplate"},
        {"/home/u/Downloads/Tools.mcpack", "Tools.mcpack"},
        {"C:\\Users\\u\\Tools.mcpack", "Tools.mcpack"},
        {"../../etc/x.mcpack", "x.mcpack"},
        {"..mcpack", "pack.mcpack"},
        {".mcpack", "pack.mcpack"},
        {"a\nb\tc.mcpack", "abc.mcpack"},
        // Bidi controls would turn a printed line or a card around.
        {"photo\u202Egpj.mcpack", "photogpj.mcpack"},
        {"\u2066iso\u2069\u200F.mcpack", "iso.mcpack"},
        {"My World.MCWORLD", "My World.mcworld"},
        // Taken in so that the game's rule can say which ending it needs.
        {"Tools.mcpack.zip", "Tools.mcpack.zip"},
        {"Tools.ZIP", "Tools.zip"},
        {"Tools.rar", ""},
        {"mcpack", ""},
        {"", ""},
        {std::string(200, 'x') + ".mcpack", std::string(113, 'x') + ".mcpack"},
        // cut at a whole character: 56 two-byte letters fit in 113 bytes
        {[] {
             std::string s;
             for (int i = 0; i < 100; ++i) s += "ж";
             return s + ".mcpack";
         }(),
         [] {
             std::string s;
             for (int i = 0; i < 56; ++i) s += "ж";
             return s + ".mcpack";
         }()},
    };
    for (const auto& [sent, kept] : cases) EXPECT_EQ(incomingName(sent), kept) << sent;
}

}  // namespace

namespace {

const char* kPanelScene = R"({"objects": [{"name": "Canvas", "size": [1080, 1920],
  "components": [{"type": "IncomingPack", "fields": {"panel": "Canvas/Panel", "title": "Canvas/Panel/Title",
                                                      "body": "Canvas/Panel/Text"}}],
  "children": [{"name": "Panel", "active": false, "size": [1080, 1920], "children": [
    {"name": "Title", "size": [800, 100], "label": {"text": ""}},
    {"name": "Text", "size": [800, 400], "label": {"text": ""}}]}]}]})";

// The panel over the stand-in Android bridge, with the file handed in as a drop would.
class IncomingPackPanel : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        writeText(assets + "/scenes/scenes.json", R"({"scenes": {"0": "s0.json"}})");
        writeText(assets + "/scenes/s0.json", kPanelScene);
        make();
        standins::installAndroid(*eng, {data, true, nullptr});
        ASSERT_TRUE(eng->start(0));
        writeText(data + "/outside/lamp.mcpack", "PK not really");
    }
    void dropLamp() {
        eng->localIncoming().handIn(data + "/outside/lamp.mcpack");
        frames(1);
    }
    std::string text(const std::string& path) { return eng->scene()->find(path)->label()->text(); }
    bool logged(const std::string& prefix) {
        for (const auto& l : logText())
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }
};

class UnknownOutcomes final : public Handovers {
public:
    Handover latest(const std::string&) const override { return {}; }
};

TEST_F(IncomingPackPanel, WhereThePlatformCannotTellTheOutcomeItSaysTheFileWentToTheGame) {
    eng->setHandovers(std::make_unique<UnknownOutcomes>());
    dropLamp();
    EXPECT_EQ(text("Canvas/Panel/Title"), "Handed to the game");
    // What kind of pack it is stays unknown, so the next step names both places a pack is turned on.
    EXPECT_EQ(text("Canvas/Panel/Text"),
              "lamp.mcpack was handed to Minecraft, which imports it.\n\nNext: open Minecraft, create a world or edit "
              "one, and turn the pack on in the world's settings (Behavior Packs or Resource Packs); skins are picked "
              "in the Dressing Room.");
    EXPECT_EQ(events.back(), "open-content " + eng->files().storagePath() + "/incoming/lamp.mcpack");
}

TEST_F(IncomingPackPanel, AFailedHandOverIsSaidAndNothingElseHappens) {
    dynamic_cast<standins::DesktopBridge&>(eng->android()).failNext("OpenContent", "no activity");
    dropLamp();
    EXPECT_EQ(text("Canvas/Panel/Title"), "Cannot open this file");
    EXPECT_EQ(text("Canvas/Panel/Text"), "lamp.mcpack could not be handed to the game.");
    EXPECT_TRUE(logged("Incoming file not handed over: "));
    frames(3);
    EXPECT_EQ(text("Canvas/Panel/Text"), "lamp.mcpack could not be handed to the game.");
}

TEST_F(IncomingPackPanel, AFileThatCannotBeStoredIsNotHandedOver) {
    writeText(eng->files().storagePath() + "/incoming", "a file where the folder should be");
    dropLamp();
    EXPECT_EQ(text("Canvas/Panel/Text"),
              "lamp.mcpack could not be copied into the app's storage: there may be no room left.");
    EXPECT_TRUE(logged("Incoming file not stored: "));
    for (const auto& e : events) EXPECT_NE(e.rfind("open-content", 0), 0u) << e;
}

// A pack's name is the file's text, never the label's markup: "<b>" in it is shown, and given to a
// screen reader, as written, and the rest of the card keeps its own bold file name.
TEST_F(IncomingPackPanel, APackNameHoldingMarkupIsShownAndReadAsWritten) {
    const std::string name = "markup_name.mcpack";
    fs::copy_file(BREVOX_SOURCE_DIR "/tests/fixtures/packs/" + name, data + "/outside/" + name);
    eng->localIncoming().handIn(data + "/outside/" + name);
    frames(3);
    const std::string shown = text("Canvas/Panel/Text");
    EXPECT_EQ(shown.rfind("<b>markup_name.mcpack</b>\n", 0), 0u) << shown;
    EXPECT_NE(shown.find("\xE2\x80\x9CLamp &lt;b&gt;BOLD&lt;/b&gt; &amp; co\xE2\x80\x9D"), std::string::npos) << shown;
    engine::AccessibleScene tree(*eng);
    tree.update(nullptr);
    std::string read;
    for (const auto& e : tree.elements())
        if (e.name.find("Lamp") != std::string::npos) read = e.name;
    EXPECT_NE(read.find("\xE2\x80\x9CLamp <b>BOLD</b> & co\xE2\x80\x9D"), std::string::npos) << read;
    EXPECT_EQ(read.rfind("markup_name.mcpack ", 0), 0u) << read;
}

// A world's panel shows its own icon from the game folder; one without an icon the app's picture of a
// world; a pack's panel neither.
TEST_F(IncomingPackPanel, AWorldShowsItsIconFromTheGameFolderAndItsName) {
    writeText(assets + "/scenes/s1.json", R"({"objects": [{"name": "Canvas", "size": [1080, 1920],
  "components": [{"type": "IncomingPack", "fields": {"panel": "Canvas/Panel", "title": "Canvas/Panel/Title",
     "body": "Canvas/Panel/Text", "card": "Canvas/Panel/Card", "okButton": "Canvas/Panel/OK",
     "world": "Canvas/Panel/World", "icon": "Canvas/Panel/World/Icon", "worldName": "Canvas/Panel/World/Name"}}],
  "children": [{"name": "Panel", "active": false, "size": [1080, 1920], "children": [
    {"name": "Card", "size": [960, 820], "image": {"color": "#FFFFFF"}},
    {"name": "Title", "position": [0, 290], "size": [800, 100], "label": {"text": ""}},
    {"name": "Text", "size": [800, 400], "label": {"text": ""}},
    {"name": "OK", "position": [0, -300], "size": [400, 100], "image": {"color": "#FFFFFF"}},
    {"name": "World", "active": false, "children": [
      {"name": "Icon", "size": [480, 270], "image": {"color": "#FFFFFF"}},
      {"name": "Name", "size": [800, 80], "label": {"text": ""}}]}]}]}]})");
    writeText(assets + "/scenes/scenes.json", R"({"scenes": {"0": "s0.json", "1": "s1.json"}})");
    ASSERT_TRUE(eng->start(1));
    const std::string fixtures = BREVOX_SOURCE_DIR "/tests/fixtures/packs/";
    auto drop = [&](const std::string& name) {
        fs::copy_file(fixtures + name, data + "/outside/" + name, fs::copy_options::overwrite_existing);
        eng->localIncoming().handIn(data + "/outside/" + name);
        frames(3);
    };
    SceneObject* world = eng->scene()->find("Canvas/Panel/World");
    Image* icon = eng->scene()->find("Canvas/Panel/World/Icon")->image();
    drop("Sunny Hills.mcworld");
    ASSERT_TRUE(world->activeSelf()) << text("Canvas/Panel/Text");
    EXPECT_EQ(text("Canvas/Panel/World/Name"), "Sunny Hills");
    const std::string game = data + "/game/games/com.mojang/minecraftWorlds/";
    ASSERT_EQ(icon->file.rfind(game, 0), 0u) << icon->file;
    EXPECT_EQ(icon->file.substr(icon->file.size() - 16), "/world_icon.jpeg");
    EXPECT_EQ(readText(icon->file), readText(fixtures + "world_icon.jpeg"));
    EXPECT_EQ(eng->scene()->find("Canvas/Panel/Card")->size.y, 820 + 620);

    eng->scene()->find("Canvas/Panel")->setActive(false);
    drop("Plain.MCWORLD");
    ASSERT_TRUE(world->activeSelf());
    EXPECT_TRUE(icon->file.empty());
    EXPECT_EQ(icon->picture, "images/world_default.png");

    eng->scene()->find("Canvas/Panel")->setActive(false);
    drop("java_world.mcworld");
    EXPECT_FALSE(world->activeSelf());
    EXPECT_EQ(eng->scene()->find("Canvas/Panel/Card")->size.y, 820);
    EXPECT_EQ(eng->scene()->find("Canvas/Panel/OK")->localPosition().y, -300);
}

}  // namespace
