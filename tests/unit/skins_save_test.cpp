// Skin picks, the skin-save routines of SaveSkin and ADS, the pack copy, the skin screen's toast
// and the picture of the picked skin.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "config/Script.h"
#include "core/ADS.h"
#include "engine/requests.h"
#include "engine_test_support.h"
#include "platform/gallery.h"
#include "platform/registry.h"
#include "platform/types.h"
#include "skins/SaveSkin.h"
#include "skins/SetSkinImage.h"
#include "skins/skin_saves.h"
#include "standins/standins.h"

namespace {

using testing_support::writeText;

struct GalleryCall {
    std::string album, file, bytes;
};

class RecordingGallery final : public GallerySaver {
public:
    explicit RecordingGallery(std::vector<GalleryCall>& calls, const bool& fail) : m_calls(calls), m_fail(fail) {}
    GalleryPermission SaveImageToGallery(ByteView bytes, const std::string& album, const std::string& fileName,
                                         std::function<void(bool, const std::string&)>) override {
        m_calls.push_back({album, fileName, std::string(bytes.begin(), bytes.end())});
        if (m_fail) throw std::runtime_error("the gallery is full");
        return GalleryPermission::Granted;
    }

private:
    std::vector<GalleryCall>& m_calls;
    const bool& m_fail;
};

std::string pictureName(int k) {
    return k == 1 ? "brevoxskin.png" : "brevoxskin" + std::to_string(k) + ".png";
}

const char* kSkinScene = R"({"objects": [
  {"name": "Screen", "components": [
     {"type": "SaveSkin", "fields": {"toast": "Screen/Toast", "toastText": "Screen/ToastText"}}],
   "children": [
     {"name": "Toast", "active": false, "image": {}},
     {"name": "ToastText", "active": false, "label": {"text": "Saved"}}]},
  {"name": "Picked", "active": false, "components": [
     {"type": "SetSkinImage", "fields": {"skin1": "Picked/S1", "skin2": "Picked/S2", "skin3": "Picked/S3",
        "skin4": "Picked/S4", "skin5": "Picked/S5", "skin6": "Picked/S6", "skin7": "Picked/S7",
        "skin8": "Picked/S8", "skin9": "Picked/S9"}}],
   "children": [
     {"name": "S1", "image": {}}, {"name": "S2", "image": {}}, {"name": "S3", "image": {}},
     {"name": "S4", "image": {}}, {"name": "S5", "image": {}}, {"name": "S6", "image": {}},
     {"name": "S7", "image": {}}, {"name": "S8", "image": {}}, {"name": "S9", "image": {}}]},
  {"name": "Main", "components": [{"type": "ADS"}]}
]})";

class SkinSaves : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        for (int k = 1; k <= 9; ++k) writeText(assets + "/" + pictureName(k), "picture " + std::to_string(k));
    }
    void start() {
        writeText(assets + "/scenes/scenes.json", R"({"scenes": {"0": "s0.json"}})");
        writeText(assets + "/scenes/s0.json", kSkinScene);
        auto& e = make();
        standins::install(e, {data, true, nullptr});
        e.setGallery(std::make_unique<RecordingGallery>(calls, galleryFails));
        ASSERT_TRUE(e.start(0));
        frames(1);
        eng->logHub().clear();
        events.clear();
    }
    SaveSkin& saveSkin() { return *static_cast<SaveSkin*>(eng->scene()->findComponent("SaveSkin")); }
    ADS& ads() { return *static_cast<ADS*>(eng->scene()->findComponent("ADS")); }
    bool active(const std::string& path) { return eng->scene()->find(path)->activeSelf(); }
    bool logged(const std::string& line) {
        const auto l = logText();
        return std::find(l.begin(), l.end(), line) != l.end();
    }
    std::vector<std::string> routineEvents() const {
        std::vector<std::string> r;
        std::copy_if(events.begin(), events.end(), std::back_inserter(r),
                     [](const std::string& e) { return e.rfind("routine ", 0) == 0; });
        return r;
    }

    std::vector<GalleryCall> calls;
    bool galleryFails = false;
};

// Opening pages marks nothing as waiting for a video: only asking to unlock the skin on its page does,
// and then only that skin, so one video saves one picture.
TEST_F(SkinSaves, PicksRememberTheLastSkinAndOnlyTheUnlockAskedForIsPending) {
    struct Case {
        std::vector<int> picks;
        int number;
    };
    const Case cases[] = {{{}, 0}, {{3, 5}, 5}, {{7, 7}, 7}, {{9, 1}, 1}, {{2, 4, 6, 8}, 8}};
    start();
    auto flags = [] {
        return std::vector<bool>{SaveSkin::isSkin1, SaveSkin::isSkin2, SaveSkin::isSkin3,
                                 SaveSkin::isSkin4, SaveSkin::isSkin5, SaveSkin::isSkin6,
                                 SaveSkin::isSkin7, SaveSkin::isSkin8, SaveSkin::isSkin9};
    };
    for (const auto& c : cases) {
        Registry::instance().resetClassState();
        void (SaveSkin::*ops[])() = {&SaveSkin::skinNumber1, &SaveSkin::skinNumber2, &SaveSkin::skinNumber3,
                                     &SaveSkin::skinNumber4, &SaveSkin::skinNumber5, &SaveSkin::skinNumber6,
                                     &SaveSkin::skinNumber7, &SaveSkin::skinNumber8, &SaveSkin::skinNumber9};
        for (int k : c.picks) {
            (saveSkin().*ops[k - 1])();
            // The page's unlock asked for, then "Not now": the next page starts with nothing pending.
            saveSkin().SaveOrUnlock();
            saveSkin().NotNow();
        }
        EXPECT_EQ(SaveSkin::skinNumber, c.number);
        const std::vector<bool> looked = flags();
        EXPECT_EQ(std::count(looked.begin(), looked.end(), true), 0);
        saveSkin().SaveOrUnlock();
        const std::vector<bool> asked = flags();
        for (int k = 1; k <= 9; ++k) EXPECT_EQ(asked[k - 1], k == c.number) << "skin " << k;
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(routineEvents().empty());
}

TEST_F(SkinSaves, StartSaveSavesThePickedSkinIntoTheAlbumThenShowsTheToast) {
    start();
    // 0 and numbers outside 1..9 start only the toast.
    for (int number : {0, 1, 2, 5, 8, 9, 10, -1}) {
        SCOPED_TRACE("skinNumber " + std::to_string(number));
        for (bool onAds : {false, true}) {
            calls.clear();
            events.clear();
            SaveSkin::skinNumber = number;
            const std::string type = onAds ? "ADS" : "SaveSkin";
            onAds ? ads().StartSave1_9() : saveSkin().StartSave1_9();
            const std::size_t liveAfterStart = engine::liveRequests();
            const bool picked = number >= 1 && number <= 9;
            std::vector<std::string> expected;
            if (picked) expected.push_back("routine " + type + ".save" + std::to_string(number));
            expected.push_back("routine " + type + ".e");
            // ADS's toast belongs to the add-on screens; only the skin screen's is checked here.
            if (onAds) std::erase(expected, "routine ADS.e");
            auto seen = routineEvents();
            if (onAds) std::erase(seen, "routine ADS.e");
            EXPECT_EQ(seen, expected) << type;
            EXPECT_EQ(liveAfterStart, picked ? 1u : 0u) << "the request is sent before the toast starts";
            if (!onAds) {
                EXPECT_TRUE(active("Screen/Toast"));
            }
            frames(2);
            if (picked) {
                ASSERT_EQ(calls.size(), 1u) << type;
                EXPECT_EQ(calls[0].album, "Skins for Minecraft");
                EXPECT_EQ(calls[0].file, skins::galleryName(number)) << "named after the skin";
                EXPECT_EQ(calls[0].bytes, "picture " + std::to_string(number));
            } else {
                EXPECT_TRUE(calls.empty()) << type;
            }
            EXPECT_EQ(engine::liveRequests(), 0u);
        }
    }
}

TEST_F(SkinSaves, SavingTheSameSkinTwiceHandsItOverTwiceUnderTheSameName) {
    start();
    SaveSkin::skinNumber = 8;
    saveSkin().StartSave1_9();
    saveSkin().StartSave1_9();
    frames(2);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].file, calls[1].file);
    EXPECT_EQ(calls[0].album, calls[1].album);
}

TEST_F(SkinSaves, OnlySaveSkinSave2MarksItsOutcomeInTheLog) {
    start();
    std::filesystem::remove(assets + "/" + pictureName(2));
    std::filesystem::remove(assets + "/" + pictureName(6));
    const std::string missing2 = "Cannot read " + assets + "/brevoxskin2.png: No such file or directory";
    struct Case {
        bool onAds;
        int k;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {false, 2, {missing2, "SKIN NOT DOWNLOAD"}},
        {true, 2, {missing2}},
        {false, 6, {"Cannot read " + assets + "/brevoxskin6.png: No such file or directory"}},
        {false, 1, {}},
        {true, 1, {}},
        {false, 9, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.onAds ? "ADS.save" : "SaveSkin.save") + std::to_string(c.k));
        eng->logHub().clear();
        SaveSkin::skinNumber = c.k;
        c.onAds ? ads().StartSave1_9() : saveSkin().StartSave1_9();
        frames(2);
        std::vector<std::string> log = logText();
        std::erase_if(log, [](const std::string& l) { return l.find("routine named e") != std::string::npos; });
        EXPECT_EQ(log, c.log);
        if (!c.onAds) {
            EXPECT_TRUE(active("Screen/Toast")) << "the toast shows whatever the outcome";
        }
    }
    // A successful save2 writes its marker after the hand-over.
    writeText(assets + "/" + pictureName(2), "picture 2");
    eng->logHub().clear();
    calls.clear();
    SaveSkin::skinNumber = 2;
    saveSkin().StartSave1_9();
    EXPECT_FALSE(logged("SKIN DOWNLOAD"));
    frames(2);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(logged("SKIN DOWNLOAD"));
    EXPECT_FALSE(logged("SKIN NOT DOWNLOAD"));
}

TEST_F(SkinSaves, AdsSave1SavesSkinOneWhateverWasPicked) {
    start();
    SaveSkin::skinNumber = 7;
    ads().startRoutine("save1", ads().save1());
    frames(2);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].file, "Explorer.png") << "skin 1, under its name";
}

TEST_F(SkinSaves, AFailingGalleryEndsTheRoutineWithItsRequestReleased) {
    start();
    galleryFails = true;
    SaveSkin::skinNumber = 2;
    const std::size_t before = eng->scene()->routineCount();
    saveSkin().StartSave1_9();
    frames(2);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_TRUE(logged("Routine SaveSkin.save2 ended with an error: the gallery is full"));
    EXPECT_FALSE(logged("SKIN DOWNLOAD"));
    EXPECT_EQ(engine::liveRequests(), 0u);
    EXPECT_EQ(eng->scene()->routineCount(), before + 1) << "only the toast is left";
    EXPECT_TRUE(active("Screen/Toast"));
}

TEST_F(SkinSaves, SaveCopiesThePackIntoStorageAndReplacesAnEarlierCopy) {
    start();
    const std::string stored = data + "/storage/furn.mcpack";
    saveSkin().Save();
    frames(2);
    EXPECT_EQ(logText(), std::vector<std::string>{"Cannot read " + assets + "/furn.mcpack: No such file or directory"});
    EXPECT_FALSE(std::filesystem::exists(stored));

    for (const std::string content : {"first pack", "second, longer pack"}) {
        writeText(assets + "/furn.mcpack", content);
        saveSkin().Save();
        frames(2);
        std::ifstream in(stored, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), content);
    }
    EXPECT_EQ(engine::liveRequests(), 0u);
    EXPECT_TRUE(calls.empty());
}

TEST_F(SkinSaves, ToastPressedTwiceASecondApartHidesTwoSecondsAfterTheFirst) {
    start();
    const std::size_t before = eng->scene()->routineCount();
    saveSkin().Toast();  // at 1 ms
    EXPECT_TRUE(active("Screen/Toast"));
    EXPECT_TRUE(active("Screen/ToastText"));
    frames(1000);
    saveSkin().Toast();  // at 1.001 s
    frames(999);         // up to 2.000 s
    EXPECT_TRUE(active("Screen/Toast"));
    frames(1);  // 2.001 s: the first copy's wait is over
    EXPECT_FALSE(active("Screen/Toast"));
    EXPECT_FALSE(active("Screen/ToastText"));
    frames(1000);
    EXPECT_FALSE(active("Screen/Toast"));
    EXPECT_EQ(eng->scene()->routineCount(), before);
}

TEST_F(SkinSaves, SaveSkinToGallery1ChangesNothing) {
    start();
    SaveSkin::skinNumber = 4;
    saveSkin().SaveSkinToGallery1();
    frames(2);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(active("Screen/Toast"));
}

TEST_F(SkinSaves, SkinPictureShowsOnlyThePickedSkinAndLogsTheNumber) {
    start();
    for (int number : {4, 0, 9, 10, -3, 1}) {
        SCOPED_TRACE("skinNumber " + std::to_string(number));
        eng->logHub().clear();
        SaveSkin::skinNumber = number;
        eng->scene()->find("Picked")->setActive(true);
        for (int k = 1; k <= 9; ++k) EXPECT_EQ(active("Picked/S" + std::to_string(k)), k == number) << k;
        EXPECT_EQ(logText(), std::vector<std::string>{std::to_string(number)});
        eng->scene()->find("Picked")->setActive(false);
    }
}

}  // namespace

namespace {

TEST_F(SkinSaves, ASaveDroppedWithItsSceneReleasesItsRequestAndSavesNothing) {
    start();
    SaveSkin::skinNumber = 3;
    saveSkin().StartSave1_9();
    ads().StartSave1_9();
    EXPECT_EQ(engine::liveRequests(), 2u);
    ASSERT_TRUE(eng->loadSceneNow(0));
    EXPECT_EQ(engine::liveRequests(), 0u);
    frames(2);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(SaveSkin::skinNumber, 3) << "the pick outlives the scene";
}

}  // namespace
