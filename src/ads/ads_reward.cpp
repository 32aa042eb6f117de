// ADS: the AdMob rewarded ad and the reward dispatch, which delivers every pending unlock when the
// shown ad records its impression. SDK callbacks are handed to the main thread first: the dispatch
// writes the same flags, panels and preferences as the buttons do.
#include "addons/addon_stage.h"
#include "ads/ads_support.h"
#include "catalogue/SelectMod.h"
#include "catalogue/texts.h"
#include "config/Script.h"
#include "core/ADS.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/text_forms.h"
#include "skins/SaveSkin.h"
#include "skins/SkinGift.h"
#include "skins/skin_pack.h"

using ads_support::onMainThread;

namespace {

// Each part of a reward stands on its own: a failure in one (a preference the store would not take,
// a copy or save that cannot start) is reported and the rest is still delivered.
template <class F>
void part(const char* what, F deliver) {
    try {
        deliver();
    } catch (const std::exception& e) {
        app().log().error(std::string("Reward: ") + what + " failed: " + e.what());
    }
}

void storeUnlock(const std::string& key) {
    part("saving the unlock", [&] { app().prefs().setInt(key, 1); });
}

}  // namespace

void ADS::describeReward(TypeBuilder<ADS>& t) {
    t.op("RequestAndLoadRewardedAd", &ADS::RequestAndLoadRewardedAd);
    t.op("ShowRewardedAd", &ADS::ShowRewardedAd);
    t.op("setActiveReward", &ADS::setActiveReward);
    t.field("reward1", &ADS::reward1);
}

void ADS::RequestAndLoadRewardedAd() {
    app().log().info("Requesting Rewarded ad.");
    const std::string adUnitId = Script::AdmobReward;
    const AdRequest request = CreateAdRequest();
    app().admob().LoadRewarded(
        adUnitId, request,
        onMainThread(alive(), [this](std::shared_ptr<RewardedAd> ad, std::optional<LoadAdError> error) {
            OnRewardedLoadCompleted(std::move(ad), std::move(error));
        }));
}

void ADS::OnRewardedLoadCompleted(std::shared_ptr<RewardedAd> ad, std::optional<LoadAdError> error) {
    if (error) {
        app().log().info("Rewarded ad failed to load with error: " + error->GetMessage());
        invokeLater("RequestAndLoadRewardedAd", 10);
        return;
    }
    if (!ad) {
        app().log().info("Rewarded ad failed to load.");
        invokeLater("RequestAndLoadRewardedAd", 10);
        return;
    }
    app().log().info("Rewarded ad loaded.");
    // The previous ad is dropped, not destroyed: if it is on screen its events still arrive.
    rewardedAd = ad;
    FullScreenAdEvents& ev = ad->events();
    const AliveToken token = alive();
    ev.OnAdFullScreenContentOpened = onMainThread(token, [this] { OnRewardedOpening(); });
    ev.OnAdFullScreenContentClosed = onMainThread(token, [this] { OnRewardedClosed(); });
    ev.OnAdImpressionRecorded = onMainThread(token, [this] { OnRewardedImpression(); });
    ev.OnAdClicked = onMainThread(token, [this] { OnRewardedClicked(); });
    ev.OnAdFullScreenContentFailed = onMainThread(token, [this](const AdError& e) { OnRewardedShowFailed(e); });
    ev.OnAdPaid = onMainThread(token, [this](const AdValue& v) { OnRewardedPaid(v); });
}

void ADS::ShowRewardedAd() {
    if (!rewardedAd) {
        app().log().info("Rewarded ad is not ready yet.");
        return;
    }
    rewardedAd->Show(onMainThread(alive(), [this](const Reward& reward) { OnRewardEarned(reward); }));
}

void ADS::setActiveReward(SceneObject* object) {
    if (object) object->setActive(!object->activeSelf());
}

void ADS::OnRewardedOpening() {
    m_rewardedOnScreen = true;
    app().log().info("Rewarded ad opening.");
    OnAdOpeningEvent.invoke();
}

void ADS::OnRewardedClosed() {
    m_rewardedOnScreen = false;
    app().log().info("Rewarded ad closed.");
    OnAdClosedEvent.invoke();
    RequestAndLoadRewardedAd();
}

void ADS::confirmUnlock(const char* textKey) {
    if (toastText) toastText->setText(texts::get(textKey));
    startRoutine("e");
}

void ADS::OnRewardedClicked() {
    app().log().info("Rewarded ad recorded a click.");
}

void ADS::OnRewardedShowFailed(const AdError& error) {
    m_rewardedOnScreen = false;
    app().log().info("Rewarded ad failed to show with error: " + error.GetMessage());
    invokeLater("RequestAndLoadRewardedAd", 10);
}

void ADS::OnRewardedPaid(const AdValue& value) {
    // The line ends with the amount: the format has no closing parenthesis.
    app().log().info("Rewarded ad received a paid event. (currency: " + value.currencyCode +
                     ", value: " + std::to_string(value.value));
}

void ADS::OnRewardEarned(const Reward& reward) {
    // Unlocks are granted at the impression, not here.
    app().log().info("Rewarded ad granted a reward: " + formatNumber(reward.amount));
}

void ADS::OnRewardedImpression() {
    app().log().info("Rewarded ad recorded an impression.");
    RequestAndLoadRewardedAd();
    app().log().info("RewardedFinish");

    if (isDown) {
        part("the add-on copy", [this] { DownloadFile(); });
        isDown = false;
        setShown(rewardFile, false);
        setShown(rewardFile_finish, false);
        if (const AddonEntry* addon = selectedAddon()) storeUnlock(this->*addon->key);
        // Skin 1 comes with the first add-on as a gift: it is the user's to send to the game too. It is
        // saved into the gallery once; a user who has it already (a later add-on, or its own video) is
        // given nothing twice.
        bool gift = false;
        part("saving the gift skin", [&gift] {
            gift = app().prefs().getInt(skins::unlockKey(1), 0) != 1;
            if (!gift) return;
            SkinGift::giftSaved();
            skins::rememberUnlocked(1);
        });
        if (gift) part("the picture save", [this] { startRoutine("save1", save1()); });
        app().handovers().changed();
        part("the toast", [this] { confirmUnlock("toast.addon"); });
    }

    if (isDownBonus) {
        part("the bonus copy", [this] { DownloadBonus(); });
        isDownBonus = false;
        setShown(rewardBonus, false);
        storeUnlock(currentBONUSKey);
        setShown(rewardBonus_finish, false);
        app().handovers().changed();
        part("the toast", [this] { confirmUnlock("toast.bonus"); });
    }

    // One video saves the skin it was watched for, once: the one the unlock dialog was opened for,
    // which is the skin picked last.
    bool* const skins[] = {&SaveSkin::isSkin1, &SaveSkin::isSkin2, &SaveSkin::isSkin3,
                           &SaveSkin::isSkin4, &SaveSkin::isSkin5, &SaveSkin::isSkin6,
                           &SaveSkin::isSkin7, &SaveSkin::isSkin8, &SaveSkin::isSkin9};
    bool skinPending = false;
    for (bool* picked : skins) {
        skinPending = skinPending || *picked;
        *picked = false;
    }
    if (skinPending) {
        setShown(reward1, false);
        part("saving the skin unlock", [] { skins::rememberUnlocked(SaveSkin::skinNumber); });
        part("the skin save", [this] { StartSave1_9(); });
        // The skin's page now offers Save without a video.
        app().handovers().changed();
        part("the toast", [this] { confirmUnlock("toast.skin"); });
    }
}
