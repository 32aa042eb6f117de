// ADS: the rewarded ad and the reward dispatch. (Not built yet: every operation only says so.)
#include "core/ADS.h"

namespace {
void notYet(const char* what) { app().log().info(std::string("Ads are not built yet: ") + what); }
}  // namespace

void ADS::describeReward(TypeBuilder<ADS>& t) {
    t.op("RequestAndLoadRewardedAd", &ADS::RequestAndLoadRewardedAd);
    t.op("ShowRewardedAd", &ADS::ShowRewardedAd);
    t.op("setActiveReward", &ADS::setActiveReward);
    t.field("reward1", &ADS::reward1);
}

void ADS::RequestAndLoadRewardedAd() { notYet("RequestAndLoadRewardedAd"); }
void ADS::ShowRewardedAd() { notYet("ShowRewardedAd"); }
void ADS::setActiveReward(SceneObject* object) {
    if (object) object->setActive(!object->activeSelf());
}
void ADS::OnInterstitialLoadCompleted(std::shared_ptr<InterstitialAd>, std::optional<LoadAdError>) {}
void ADS::OnInterstitialOpening() {}
void ADS::OnInterstitialClosed() {}
void ADS::OnInterstitialImpression() {}
void ADS::OnInterstitialClicked() {}
void ADS::OnInterstitialShowFailed(const AdError&) {}
void ADS::OnInterstitialPaid(const AdValue&) {}
void ADS::OnRewardedLoadCompleted(std::shared_ptr<RewardedAd>, std::optional<LoadAdError>) {}
void ADS::OnRewardedOpening() {}
void ADS::OnRewardedClosed() {}
void ADS::OnRewardedImpression() {}
void ADS::OnRewardedClicked() {}
void ADS::OnRewardedShowFailed(const AdError&) {}
void ADS::OnRewardedPaid(const AdValue&) {}
void ADS::OnRewardEarned(const Reward&) {}
