#include "skins/SkinGift.h"

#include "catalogue/texts.h"
#include "platform/routine.h"
#include "platform/scene.h"

namespace {
constexpr double kShownSeconds = 3;
constexpr int kGiftSkin = 1;
}  // namespace

void SkinGift::describe(TypeBuilder<SkinGift>& t) {
    t.field("toast", &SkinGift::toast);
    t.field("toastText", &SkinGift::toastText);
    t.op("AdClosed", &SkinGift::AdClosed);
    t.routine("ShowGift", &SkinGift::ShowGift);
    t.classField("giftPending", &giftPending);
    t.reset([] { giftPending = false; });
}

void SkinGift::AdClosed() {
    if (!giftPending) return;
    giftPending = false;
    startRoutine("ShowGift", ShowGift());
}

Routine SkinGift::ShowGift() {
    const std::string name = texts::get("skin." + std::to_string(kGiftSkin));
    if (toastText) toastText->setText(texts::format("skin.gift", {name}));
    setShown(toast, true);
    setShown(toastText, true);
    co_await WaitSeconds{kShownSeconds};
    setShown(toast, false);
    setShown(toastText, false);
}

REGISTER_COMPONENT(SkinGift)
