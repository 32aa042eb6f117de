#pragma once
#include "platform/component.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "skins/skin_saves.h"

// Controller of the skin screen: the picked skin, the picks still waiting for a rewarded ad, the
// screen's toast, and the saves of skin pictures into the gallery (only save2 logs its outcome).
class SaveSkin : public Component, public skins::SaveRoutines<SaveSkin, 2> {
public:
    static void describe(TypeBuilder<SaveSkin>& t);

    // Class-level state; the reward dispatch reads the flags and clears them.
    static inline int skinNumber = 0;
    static inline bool isSkin1 = false, isSkin2 = false, isSkin3 = false, isSkin4 = false, isSkin5 = false,
                       isSkin6 = false, isSkin7 = false, isSkin8 = false, isSkin9 = false;

    Image* toast = nullptr;
    TextLabel* toastText = nullptr;
    TextLabel* hint = nullptr;      // what the Save button does for the picked skin
    SceneObject* reward = nullptr;  // the unlock dialog

    void onSceneStart() override;
    void onActivated() override;
    // The page's Save button: a skin once unlocked is saved again at once; a locked one opens the
    // unlock dialog.
    void SaveOrUnlock();
    // The unlock dialog's "Not now" (and Back): no video is waited for any more.
    void NotNow();

    void skinNumber1() { pick(1); }
    void skinNumber2() { pick(2); }
    void skinNumber3() { pick(3); }
    void skinNumber4() { pick(4); }
    void skinNumber5() { pick(5); }
    void skinNumber6() { pick(6); }
    void skinNumber7() { pick(7); }
    void skinNumber8() { pick(8); }
    void skinNumber9() { pick(9); }
    void Toast();
    void SaveSkinToGallery1();
    void StartSave1_9();
    void Save();

private:
    Routine e();
    Routine BeginDownloadingContent();
    static void pick(int k);
    void showHint();
};
