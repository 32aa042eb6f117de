// Handing a stored file to the game: the hand-over routines, the content opener wrapper with its two
// cached Android handles, and the web sample that uses it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "addons/AndroidContentOpenerWrapper.h"
#include "addons/OpenFileExample.h"
#include "addons/addon_stage.h"
#include "addons_fixture.h"
#include "config/Script.h"
#include "platform/android.h"
#include "platform/registry.h"
#include "platform/types.h"

using addons_test::AddonsTest;

namespace {

const std::string kMissing = "File does not exist at path or permission denied: ";

TEST_F(AddonsTest, EachHandOverPassesTheActivityThenTheStoragePathOfItsEntrysFile) {
    struct Case {
        int mod;  // 0: the bonus pack
        std::string name;
    };
    const Case cases[] = {
        {1, "brevoxpack.mcaddon"}, {2, "brevoxpack2.mcaddon"}, {3, "brevoxpack3.mcpack"}, {0, "brevoxpack4.mcpack"}};
    startApp();
    for (const auto& c : cases) testing_support::writeText(storage() + "/" + c.name, "pack");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        android->staticCalls.clear();
        if (c.mod) {
            SelectMod::MOD = c.mod;
            ads->OpenFile();
        } else {
            ads->OpenBonus();
        }
        // The routine hands over after its wait, in the next frame.
        EXPECT_TRUE(android->staticCalls.empty());
        frames(2);
        ASSERT_EQ(android->staticCalls.size(), 1u);
        const auto& [method, args] = android->staticCalls[0];
        EXPECT_EQ(method, std::string(AndroidContentOpenerWrapper::kOpenerClass) + ".OpenContent");
        ASSERT_EQ(args.size(), 2u);
        const auto* activity = std::get_if<std::shared_ptr<AndroidObject>>(&args[0]);
        ASSERT_TRUE(activity && *activity);
        EXPECT_EQ((*activity)->className(), "android.app.Activity");
        EXPECT_EQ(std::get<std::string>(args[1]), storage() + "/" + c.name);
    }
}

TEST_F(AddonsTest, TheFirstHandOverMakesBothHandlesAndLaterOnesReuseThem) {
    startApp();
    testing_support::writeText(storage() + "/brevoxpack.mcaddon", "pack");
    SelectMod::MOD = 1;
    ads->OpenFile();
    frames(2);
    ads->OpenFile();
    frames(2);
    EXPECT_EQ(android->staticCalls.size(), 2u);
    EXPECT_EQ(android->classesFound,
              (std::vector<std::string>{AndroidContentOpenerWrapper::kOpenerClass, AndroidBridge::kHostClass}));
    EXPECT_EQ(android->activityReads, 1);
    // The host class was only needed to reach the activity.
    EXPECT_TRUE(android->lastHostClass.expired());
}

TEST_F(AddonsTest, InstallOnAnUnlockedEntryWhoseFileCannotBeCopiedAgainLogsTheFullPathAndCallsNothing) {
    startApp();  // the assets hold no brevoxpack3.mcpack
    eng->prefs().setInt("Mod3", 1);
    SelectMod::MOD = 3;
    ads->InstallButton();
    frames(2);
    EXPECT_EQ(count("routine ADS.OpenFile3"), 1);
    ASSERT_FALSE(eng->logHub().lines().empty());
    const auto& last = eng->logHub().lines().back();
    EXPECT_EQ(last.text, kMissing + storage() + "/brevoxpack3.mcpack");
    EXPECT_EQ(last.level, engine::LogLevel::Error);
    EXPECT_TRUE(android->classesFound.empty());
}

TEST_F(AddonsTest, AnEmptyPathLogsTheLineWithNothingAfterItAndTouchesNoHandle) {
    startApp();
    AndroidContentOpenerWrapper::OpenContent("");
    EXPECT_EQ(logText().back(), kMissing);
    EXPECT_TRUE(android->classesFound.empty());
}

TEST_F(AddonsTest, AFailureReachingTheActivityEndsTheHandOverAndIsRetriedNextTime) {
    startApp();
    testing_support::writeText(storage() + "/brevoxpack2.mcaddon", "pack");
    SelectMod::MOD = 2;
    android->activityFails = true;
    ads->OpenFile();
    frames(2);
    EXPECT_EQ(logText().back(), "Routine ADS.OpenFile2 ended with an error: activity not ready");
    EXPECT_TRUE(android->staticCalls.empty());
    EXPECT_TRUE(android->lastHostClass.expired());

    android->activityFails = false;
    ads->OpenFile();
    frames(2);
    EXPECT_EQ(android->staticCalls.size(), 1u);
    EXPECT_EQ(android->activityReads, 2);
    // The opener class handle was kept from the first try.
    EXPECT_EQ(std::count(android->classesFound.begin(), android->classesFound.end(),
                         std::string(AndroidContentOpenerWrapper::kOpenerClass)),
              1);
}

TEST_F(AddonsTest, WithoutAnAndroidBridgeTheHandOverEndsWithTheBridgesError) {
    startApp(false);
    testing_support::writeText(storage() + "/brevoxpack.mcaddon", "pack");
    eng->setAndroid(nullptr);
    SelectMod::MOD = 1;
    ads->OpenFile();
    frames(2);
    EXPECT_EQ(logText().back(), "Routine ADS.OpenFile1 ended with an error: no Android bridge on this machine");
}

// A one-connection-at-a-time HTTP server on the loopback, answering every GET the same way.
class TinyServer {
public:
    explicit TinyServer(std::string response) : m_response(std::move(response)) {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        ::listen(m_fd, 4);
        m_thread = std::thread([this] {
            for (;;) {
                const int c = ::accept(m_fd, nullptr, nullptr);
                if (c < 0 || m_stop) {
                    if (c >= 0) ::close(c);
                    return;
                }
                char buf[4096];
                [[maybe_unused]] auto n = ::recv(c, buf, sizeof buf, 0);
                [[maybe_unused]] auto w = ::send(c, m_response.data(), m_response.size(), MSG_NOSIGNAL);
                ::close(c);
            }
        });
    }
    ~TinyServer() {
        m_stop = true;
        ::shutdown(m_fd, SHUT_RDWR);
        // Wake the accept call.
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(m_port);
        ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::close(s);
        m_thread.join();
        ::close(m_fd);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/frog.gif"; }

private:
    std::string m_response;
    int m_fd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

std::string sampleScene(const std::string& url) {
    return R"({"objects": [{"name": "Root", "children": [{"name": "Quad", "image": {"color": "#FF0000"}}],
        "components": [{"type": "OpenFileExample", "fields": {"quad": "Root/Quad", "downloadURL": ")" +
           url + R"("}}]}]})";
}

class OpenFileExampleTest : public AddonsTest {
protected:
    void startSample(const std::string& url) {
        make();
        eng->setAndroid(std::make_unique<addons_test::FakeAndroid>(android));
        testing_support::writeText(assets + "/scenes/scenes.json", R"({"scenes": {"0": "s.json"}})");
        testing_support::writeText(assets + "/scenes/s.json", sampleScene(url));
        ASSERT_TRUE(eng->start(0));
    }
    void tap() {
        eng->queueInput([e = eng.get()] { e->setPointerDown(); });
        frames(3);
    }
    Color quad() const { return eng->scene()->find("Root/Quad")->image()->color(); }
};

TEST_F(OpenFileExampleTest, ATapFetchesThePictureStoresItAndHandsItOver) {
    const std::string gif = std::string("GIF89a") + std::string(200, '\x01');
    TinyServer server("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(gif.size()) +
                      "\r\nConnection: close\r\n\r\n" + gif);
    startSample(server.url());
    frames(2);
    EXPECT_EQ(quad(), (Color{1, 0, 0, 1}));
    tap();
    EXPECT_EQ(quad(), (Color{0, 1, 0, 1}));
    EXPECT_EQ(stored("frogGIF.gif"), gif);
    ASSERT_EQ(android->staticCalls.size(), 1u);
    EXPECT_EQ(std::get<std::string>(android->staticCalls[0].second.at(1)), storage() + "/frogGIF.gif");
    tap();
    EXPECT_EQ(android->staticCalls.size(), 2u);
    EXPECT_EQ(engine::liveRequests(), 0u);
}

TEST_F(OpenFileExampleTest, AFailedFetchLogsTheRequestErrorAloneAndHandsNothingOver) {
    TinyServer server("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    startSample(server.url());
    tap();
    EXPECT_EQ(logText().back(), "HTTP/1.1 404");
    EXPECT_FALSE(std::filesystem::exists(storage() + "/frogGIF.gif"));
    EXPECT_TRUE(android->staticCalls.empty());
    EXPECT_EQ(engine::liveRequests(), 0u);
}

TEST_F(OpenFileExampleTest, AnAddressThatIsNotOnTheWebIsNotFetched) {
    startSample("/etc/hostname");
    tap();
    EXPECT_EQ(logText().back(), "Not a web address: /etc/hostname");
    EXPECT_FALSE(std::filesystem::exists(storage() + "/frogGIF.gif"));
    EXPECT_EQ(count("routine OpenFileExample.BeginDownloadingContent"), 1);
}

TEST_F(OpenFileExampleTest, WithoutASceneSettingTheSampleUsesItsOwnWebAddress) {
    make();
    testing_support::writeText(assets + "/scenes/scenes.json", R"({"scenes": {"0": "s.json"}})");
    testing_support::writeText(assets + "/scenes/s.json",
                               R"({"objects": [{"name": "Root", "components": [{"type": "OpenFileExample"}]}]})");
    ASSERT_TRUE(eng->start(0));
    auto* sample = eng->scene()->find("Root")->components().at(0);
    const FieldDesc& f = Registry::instance().find("OpenFileExample")->fields.at("downloadURL");
    EXPECT_EQ(*static_cast<std::string*>(f.address(*sample)), OpenFileExample::kDefaultURL);
}

}  // namespace

namespace {

// On the desktop the game folder can be read: "in the game" is what it holds now. Packs the user
// removed from it after the import no longer count, a new import counts again, and after a restart
// the packs found there count without a hand-over in that run.
TEST_F(AddonsTest, OnTheDesktopInTheGameIsWhatTheGameFolderHoldsNotWhatWasImported) {
    startApp(false);  // this machine's own content opener, which imports into <data>/game
    // The game folder is looked into on the importer's worker, never on the main thread: the stage
    // a screen shows follows in the frames after it asks.
    auto looked = [&] {
        AddonStage was = addonStatus(1).stage;
        for (int i = 0; i < 200; ++i) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (addonStatus(1).stage != was) break;
        }
        return addonStatus(1).stage;
    };
    const std::string file = Script::FileName1;
    std::filesystem::copy_file(std::string(BREVOX_ASSETS_DIR) + "/" + file, storage() + "/" + file);
    eng->prefs().setInt("Mod1", 1);
    EXPECT_EQ(addonStatus(1).stage, AddonStage::Ready);
    auto handOver = [&] {
        AndroidContentOpenerWrapper::OpenContent(storage() + "/" + file);
        for (int i = 0; i < 2000 && addonStatus(1).stage == AddonStage::Importing; ++i) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    handOver();
    EXPECT_EQ(addonStatus(1).stage, AddonStage::InGame);
    const std::string game = data + "/game/games/com.mojang";
    std::filesystem::remove_all(game + "/resource_packs");
    EXPECT_EQ(looked(), AddonStage::Ready) << "one of its two packs is gone";
    handOver();
    EXPECT_EQ(addonStatus(1).stage, AddonStage::InGame);
    std::filesystem::remove_all(game + "/behavior_packs");
    std::filesystem::remove_all(game + "/resource_packs");
    EXPECT_EQ(looked(), AddonStage::Ready);

    // Imported, then the app started again: no hand-over in this run, and the game folder says it
    // holds the add-on's packs at their versions.
    handOver();
    ASSERT_EQ(addonStatus(1).stage, AddonStage::InGame);
    stop();
    startApp(false);
    EXPECT_EQ(looked(), AddonStage::InGame) << "found in the game folder";
    std::filesystem::remove_all(game + "/resource_packs");
    EXPECT_EQ(looked(), AddonStage::Ready) << "one of its packs is missing";
    EXPECT_EQ(addonStatus(2).stage, AddonStage::Locked);
}

}  // namespace
