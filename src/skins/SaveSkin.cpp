#include "skins/SaveSkin.h"

#include <array>

#include "catalogue/texts.h"
#include "platform/asset_request.h"
#include "platform/handover.h"
#include "platform/registry.h"
#include "platform/services.h"
#include "skins/skin_pack.h"
#include "skins/skin_saves.h"

namespace {
constexpr const char* kPackName = "furn.mcpack";

std::array<bool*, 9> pendingFlags() {
    return {&SaveSkin::isSkin1, &SaveSkin::isSkin2, &SaveSkin::isSkin3, &SaveSkin::isSkin4, &SaveSkin::isSkin5,
            &SaveSkin::isSkin6, &SaveSkin::isSkin7, &SaveSkin::isSkin8, &SaveSkin::isSkin9};
}
}  // namespace

void SaveSkin::describe(TypeBuilder<SaveSkin>& t) {
    t.field("toast", &SaveSkin::toast);
    t.field("toastText", &SaveSkin::toastText);
    t.field("hint", &SaveSkin::hint);
    t.field("reward", &SaveSkin::reward);
    t.op("SaveOrUnlock", &SaveSkin::SaveOrUnlock);
    t.op("NotNow", &SaveSkin::NotNow);
    t.op("skinNumber1", &SaveSkin::skinNumber1);
    t.op("skinNumber2", &SaveSkin::skinNumber2);
    t.op("skinNumber3", &SaveSkin::skinNumber3);
    t.op("skinNumber4", &SaveSkin::skinNumber4);
    t.op("skinNumber5", &SaveSkin::skinNumber5);
    t.op("skinNumber6", &SaveSkin::skinNumber6);
    t.op("skinNumber7", &SaveSkin::skinNumber7);
    t.op("skinNumber8", &SaveSkin::skinNumber8);
    t.op("skinNumber9", &SaveSkin::skinNumber9);
    t.op("Toast", &SaveSkin::Toast);
    t.op("SaveSkinToGallery1", &SaveSkin::SaveSkinToGallery1);
    t.op("StartSave1_9", &SaveSkin::StartSave1_9);
    t.op("Save", &SaveSkin::Save);
    t.routine("e", &SaveSkin::e);
    t.routine("BeginDownloadingContent", &SaveSkin::BeginDownloadingContent);
    describeSaveRoutines(t);

    t.classField("skinNumber", &skinNumber);
    t.classField("isSkin1", &isSkin1);
    t.classField("isSkin2", &isSkin2);
    t.classField("isSkin3", &isSkin3);
    t.classField("isSkin4", &isSkin4);
    t.classField("isSkin5", &isSkin5);
    t.classField("isSkin6", &isSkin6);
    t.classField("isSkin7", &isSkin7);
    t.classField("isSkin8", &isSkin8);
    t.classField("isSkin9", &isSkin9);
    t.reset([] {
        skinNumber = 0;
        for (bool* f : pendingFlags()) *f = false;
    });
}

// A pick opens the skin's page; nothing waits for a video until the user asks to unlock it there, so
// a page only looked at is never saved by a later video.
void SaveSkin::pick(int k) {
    for (bool* f : pendingFlags()) *f = false;
    skinNumber = k;
}

namespace {
bool pickedUnlocked() {
    const int k = SaveSkin::skinNumber;
    return k >= 1 && k <= 9 && app().prefs().getInt(skins::unlockKey(k), 0) == 1;
}
}  // namespace

void SaveSkin::onSceneStart() {
    // An unlock (the reward dispatch announces it) changes what Save does for the picked skin.
    app().handovers().watch(alive(), [this] { showHint(); });
}

void SaveSkin::onActivated() {
    showHint();
}

void SaveSkin::showHint() {
    if (hint) hint->setText(texts::get(pickedUnlocked() ? "skin.hint.unlocked" : "skin.hint"));
}

void SaveSkin::SaveOrUnlock() {
    if (!pickedUnlocked()) {
        // The video the dialog offers is for this skin alone.
        if (skinNumber >= 1 && skinNumber <= 9) {
            for (bool* f : pendingFlags()) *f = false;
            *pendingFlags()[static_cast<std::size_t>(skinNumber - 1)] = true;
        }
        setShown(reward, true);
        return;
    }
    // No video for a skin the user has: it is saved again, as an unlocked add-on installs again.
    *pendingFlags()[static_cast<std::size_t>(skinNumber - 1)] = false;
    skins::startPickedSave(*this);
}

void SaveSkin::NotNow() {
    for (bool* f : pendingFlags()) *f = false;
    setShown(reward, false);
}

void SaveSkin::Toast() {
    startRoutine("e");
}

Routine SaveSkin::e() {
    setShown(toast, true);
    setShown(toastText, true);
    co_await WaitSeconds{2};
    setShown(toast, false);
    setShown(toastText, false);
}

void SaveSkin::SaveSkinToGallery1() {}

void SaveSkin::StartSave1_9() {
    skins::startPickedSave(*this);
}

void SaveSkin::Save() {
    startRoutine("BeginDownloadingContent", BeginDownloadingContent());
}

Routine SaveSkin::BeginDownloadingContent() {
    Files& files = app().files();
    AssetRequest request(files.join(files.assetsPath(), kPackName));
    co_await request;
    if (request.isNetworkError() || request.isHttpError())
        app().log().info(request.error());
    else
        files.writeAll(files.join(files.storagePath(), kPackName), request.data());
    request.release();
}

REGISTER_COMPONENT(SaveSkin)
