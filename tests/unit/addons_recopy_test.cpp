// An unlocked entry whose stored copy is missing or cut short (the app was killed between the unlock
// and the end of the copy, or something else shortened the file) is copied again: on Download, on
// Install before the hand-over, and at start.
#include <filesystem>

#include "addons_fixture.h"

using addons_test::AddonsTest;

namespace {

const std::string kPack = std::string("PK\x03\x04", 4) + std::string(5000, 'q') + "end";

// What storage holds under the entry's name before the action.
enum class Stored { Nothing, Short, Whole };

struct Entry {
    int mod;  // 4: the bonus pack
    const char* key;
    const char* file;
};
const Entry kEntries[] = {{1, "Mod1", "brevoxpack.mcaddon"},
                          {2, "Mod2", "brevoxpack2.mcaddon"},
                          {3, "Mod3", "brevoxpack3.mcpack"},
                          {4, "Bonus", "brevoxpack4.mcpack"}};

class AddonsRecopy : public AddonsTest {
protected:
    void prepare(const Entry& e, Stored s) {
        asset(e.file, kPack);
        const std::string path = data + "/storage/" + e.file;
        if (s == Stored::Short) testing_support::writeText(path, kPack.substr(0, 1000));
        if (s == Stored::Whole) testing_support::writeText(path, kPack);
    }
    std::string recopyLine(const Entry& e, Stored s) const {
        return std::string(e.key) + " is unlocked but " + e.file + " " +
               (s == Stored::Nothing
                    ? "is missing from app storage"
                    : "is not whole in app storage (1000 of " + std::to_string(kPack.size()) + " bytes)") +
               "; copying it again";
    }
    void unlock(const Entry& e) { eng->prefs().setInt(e.key, 1); }
};

}  // namespace

TEST_F(AddonsRecopy, DownloadOnAnUnlockedEntryWithoutAWholeStoredCopyCopiesItAgainAndSaysSo) {
    for (const Entry& e : kEntries) {
        for (Stored s : {Stored::Nothing, Stored::Short, Stored::Whole}) {
            SCOPED_TRACE(std::string(e.file) + " stored " + std::to_string(int(s)));
            stop();
            events.clear();
            std::filesystem::remove_all(data);  // the store too: only this entry is unlocked
            prepare(e, s);
            startApp();
            unlock(e);
            SelectMod::MOD = e.mod;
            if (e.mod == 4)
                ads->DownloadBONUSButton();
            else
                ads->DownloadButton();
            frames(2);
            EXPECT_EQ(stored(e.file), kPack);
            const auto log = logText();
            if (s == Stored::Whole) {
                // Nothing to mend: the already-downloaded toast, no copy.
                EXPECT_TRUE(active("Canvas/ToastDownloaded"));
                EXPECT_EQ(std::count(log.begin(), log.end(), recopyLine(e, s)), 0);
                EXPECT_EQ(std::count_if(events.begin(), events.end(),
                                        [](const std::string& v) { return v.find("BeginDownloading") != v.npos; }),
                          0);
            } else {
                EXPECT_TRUE(active("Canvas/Toast"));
                EXPECT_FALSE(active("Canvas/ToastDownloaded"));
                EXPECT_EQ(std::count(log.begin(), log.end(), recopyLine(e, s)), 1);
            }
            EXPECT_FALSE(active("Canvas/RewardFile"));
            EXPECT_FALSE(active("Canvas/RewardBonus"));
        }
    }
}

TEST_F(AddonsRecopy, InstallOnAnUnlockedEntryCopiesAMissingOrShortFileAgainThenHandsOverTheWholeFile) {
    for (const Entry& e : kEntries) {
        for (Stored s : {Stored::Nothing, Stored::Short}) {
            SCOPED_TRACE(std::string(e.file) + " stored " + std::to_string(int(s)));
            stop();
            std::filesystem::remove_all(data);  // the store too: only this entry is unlocked
            prepare(e, s);
            startApp();
            unlock(e);
            SelectMod::MOD = e.mod;
            if (e.mod == 4)
                ads->InstallBONUSButton();
            else
                ads->InstallButton();
            frames(4);
            EXPECT_EQ(stored(e.file), kPack);
            ASSERT_EQ(android->staticCalls.size(), 1u);
            EXPECT_EQ(std::get<std::string>(android->staticCalls[0].second.at(1)), storage() + "/" + e.file);
            const auto log = logText();
            EXPECT_EQ(std::count(log.begin(), log.end(), recopyLine(e, s)), 1);
        }
    }
}

TEST_F(AddonsRecopy, AtStartEveryUnlockedEntryWithoutAWholeStoredCopyIsCopiedAgain) {
    // Entry 1 unlocked and missing, 2 unlocked and short, 3 unlocked and whole, the bonus locked.
    prepare(kEntries[0], Stored::Nothing);
    prepare(kEntries[1], Stored::Short);
    prepare(kEntries[2], Stored::Whole);
    prepare(kEntries[3], Stored::Nothing);
    startApp();
    for (int i = 0; i < 3; ++i) unlock(kEntries[i]);
    stop();
    startApp();
    frames(2);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(stored(kEntries[i].file), kPack) << kEntries[i].file;
    EXPECT_FALSE(std::filesystem::exists(storage() + "/brevoxpack4.mcpack")) << "a locked entry is not copied";
    const auto log = logText();
    EXPECT_EQ(std::count(log.begin(), log.end(), recopyLine(kEntries[0], Stored::Nothing)), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), recopyLine(kEntries[1], Stored::Short)), 1);
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("Mod3", 0) == 0; }), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("DownloadFile")), 0) << "no Download was pressed";
}

TEST_F(AddonsRecopy, AFolderUnderTheNameIsNoFileTheCopyFailsAndInstallReportsTheMissingFile) {
    asset("brevoxpack2.mcaddon", kPack);
    std::filesystem::create_directories(data + "/storage/brevoxpack2.mcaddon/inside");
    startApp();
    eng->prefs().setInt("Mod2", 1);
    SelectMod::MOD = 2;
    ads->InstallButton();
    frames(4);
    EXPECT_TRUE(android->staticCalls.empty());
    EXPECT_TRUE(android->classesFound.empty());
    const auto log = logText();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.back(), "File does not exist at path or permission denied: " + storage() + "/brevoxpack2.mcaddon");
    EXPECT_EQ(log[log.size() - 2].rfind("Cannot write " + storage() + "/brevoxpack2.mcaddon: ", 0), 0u)
        << log[log.size() - 2];
}

TEST_F(AddonsRecopy, OpenBonusOnALockedBonusCopiesNothing) {
    asset("brevoxpack4.mcpack", kPack);
    startApp();
    ads->OpenBonus();
    frames(3);
    EXPECT_FALSE(std::filesystem::exists(storage() + "/brevoxpack4.mcpack"));
    EXPECT_EQ(logText().back(),
              "File does not exist at path or permission denied: " + storage() + "/brevoxpack4.mcpack");
}
