// ADS: unlock state, Download and Install, staging into app storage and handing files to the game.
#include "addons/AndroidContentOpenerWrapper.h"
#include "catalogue/SelectMod.h"
#include "config/Script.h"
#include "core/ADS.h"
#include "platform/asset_request.h"
#include "platform/registry.h"

void ADS::describeAddons(TypeBuilder<ADS>& t) {
    t.field("rewardFile", &ADS::rewardFile);
    t.field("rewardFile_finish", &ADS::rewardFile_finish);
    t.field("rewardBonus", &ADS::rewardBonus);
    t.field("rewardBonus_finish", &ADS::rewardBonus_finish);
    t.field("toast", &ADS::toast);
    t.field("toastText", &ADS::toastText);
    t.field("toastDOWNLOADED", &ADS::toastDOWNLOADED);
    t.field("toastTextDOWNLOADED", &ADS::toastTextDOWNLOADED);
    t.op("DownloadButton", &ADS::DownloadButton);
    t.op("InstallButton", &ADS::InstallButton);
    t.op("DownloadBONUSButton", &ADS::DownloadBONUSButton);
    t.op("InstallBONUSButton", &ADS::InstallBONUSButton);
    t.op("OpenFile", &ADS::OpenFile);
    t.op("OpenBonus", &ADS::OpenBonus);
    t.op("loadFile", &ADS::loadFile);
    t.op("DownloadBonus", &ADS::DownloadBonus);
    t.op("downStartFile", &ADS::downStartFile);
    t.op("downStartFileFalse", &ADS::downStartFileFalse);
    t.op("downBonusStart", &ADS::downBonusStart);
    t.op("downBonusStartFalse", &ADS::downBonusStartFalse);
    t.op("Toast", &ADS::Toast);
    t.op("ToastDOWNLOADED", &ADS::ToastDOWNLOADED);
    t.op("DownloadFile", &ADS::DownloadFile);
    t.routine("e", &ADS::e);
    t.routine("eDOWNLOADED", &ADS::eDOWNLOADED);
    t.classField("isDown", &isDown);
    t.classField("isDownBonus", &isDownBonus);
    t.reset([] {
        isDown = false;
        isDownBonus = false;
        AndroidContentOpenerWrapper::forgetHandles();
    });
}

const ADS::AddonEntry* ADS::selectedAddon() {
    static const AddonEntry entries[] = {
        {&ADS::currentModKey1, "BeginDownloadingContent1", &ADS::BeginDownloadingContent1, "OpenFile1",
         &ADS::OpenFile1},
        {&ADS::currentModKey2, "BeginDownloadingContent2", &ADS::BeginDownloadingContent2, "OpenFile2",
         &ADS::OpenFile2},
        {&ADS::currentModKey3, "BeginDownloadingContent3", &ADS::BeginDownloadingContent3, "OpenFile3",
         &ADS::OpenFile3},
    };
    const int mod = SelectMod::MOD;
    return mod >= 1 && mod <= 3 ? &entries[mod - 1] : nullptr;
}

namespace {

bool unlocked(const std::string& key) {
    return app().prefs().getInt(key, 0) != 0;
}

}  // namespace

void ADS::DownloadButton() {
    const AddonEntry* addon = selectedAddon();
    if (!addon) return;
    // Unlocked means downloaded: no second copy, even when the stored file has gone.
    if (unlocked(this->*addon->key)) {
        startRoutine("eDOWNLOADED");
        return;
    }
    setShown(rewardFile, true);
}

void ADS::InstallButton() {
    const AddonEntry* addon = selectedAddon();
    if (!addon) return;
    if (unlocked(this->*addon->key)) {
        OpenFile();
        return;
    }
    setShown(rewardFile_finish, true);
}

void ADS::DownloadBONUSButton() {
    if (unlocked(currentBONUSKey)) {
        startRoutine("eDOWNLOADED");
        return;
    }
    setShown(rewardBonus, true);
}

void ADS::InstallBONUSButton() {
    if (unlocked(currentBONUSKey)) {
        startRoutine("openBonus", openBonus());
        return;
    }
    setShown(rewardBonus_finish, true);
}

void ADS::OpenFile() {
    if (const AddonEntry* addon = selectedAddon()) startRoutine(addon->openName, (this->*addon->open)());
}

void ADS::OpenBonus() {
    startRoutine("openBonus", openBonus());
}

void ADS::loadFile() {
    DownloadFile();
    startRoutine("e");
    // No pending flag is asked: this button unlocks without an ad.
    if (const AddonEntry* addon = selectedAddon()) app().prefs().setInt(this->*addon->key, 1);
}

void ADS::DownloadBonus() {
    startRoutine("BeginDownloadingContentBonus", BeginDownloadingContentBonus());
    startRoutine("e");
}

void ADS::downStartFile() {
    isDown = true;
}
void ADS::downStartFileFalse() {
    isDown = false;
}
void ADS::downBonusStart() {
    isDownBonus = true;
}
void ADS::downBonusStartFalse() {
    isDownBonus = false;
}

void ADS::Toast() {
    startRoutine("e");
}
void ADS::ToastDOWNLOADED() {
    startRoutine("eDOWNLOADED");
}

Routine ADS::e() {
    setShown(toast, true);
    setShown(toastText, true);
    co_await WaitSeconds{2};
    setShown(toast, false);
    setShown(toastText, false);
}

Routine ADS::eDOWNLOADED() {
    setShown(toastDOWNLOADED, true);
    setShown(toastTextDOWNLOADED, true);
    co_await WaitSeconds{2};
    setShown(toastDOWNLOADED, false);
    setShown(toastTextDOWNLOADED, false);
}

void ADS::DownloadFile() {
    app().log().info("DownloadFile");
    if (const AddonEntry* addon = selectedAddon()) startRoutine(addon->copyName, addon->copy());
}

Routine ADS::BeginDownloadingContent1() {
    return copyRoutine(&Script::FileName1);
}
Routine ADS::BeginDownloadingContent2() {
    return copyRoutine(&Script::FileName2);
}
Routine ADS::BeginDownloadingContent3() {
    return copyRoutine(&Script::FileName3);
}
Routine ADS::BeginDownloadingContentBonus() {
    return copyRoutine(&Script::BonusName);
}

Routine ADS::OpenFile1() {
    return handOver(&Script::FileName1);
}
Routine ADS::OpenFile2() {
    return handOver(&Script::FileName2);
}
Routine ADS::OpenFile3() {
    return handOver(&Script::FileName3);
}
Routine ADS::openBonus() {
    return handOver(&Script::BonusName);
}

void ADS::LoadContent(const std::string& path) {
    AndroidContentOpenerWrapper::OpenContent(path);
}

// The request lives in this frame: it is released when the routine ends, when a write throws, and
// when the routine is destroyed with its scene while it waits.
Routine ADS::copyRoutine(const std::string* nameField) {
    Files& files = app().files();
    AssetRequest request(files.join(files.assetsPath(), *nameField));
    co_await request;
    if (request.isNetworkError() || request.isHttpError()) {
        app().log().info(request.error());
    } else {
        // The name is read again: the destination follows the field as it stands now.
        app().files().writeAll(app().files().join(app().files().storagePath(), *nameField), request.data());
    }
    request.release();
}

Routine ADS::handOver(const std::string* nameField) {
    const std::string path = app().files().join(app().files().storagePath(), *nameField);
    // A path is always there by now, so this wait only moves the hand-over to the next frame.
    co_await WaitUntil{[&path] { return path.c_str() != nullptr; }};
    LoadContent(path);
}
