// ADS: AdMob banner and interstitial. (Not built yet: every operation only says so.)
#include "core/ADS.h"

namespace {
void notYet(const char* what) { app().log().info(std::string("Ads are not built yet: ") + what); }
}  // namespace

void ADS::describeAdmob(TypeBuilder<ADS>& t) {
    t.op("CreateBannerView", &ADS::CreateBannerView);
    t.op("LoadAdBanner", &ADS::LoadAdBanner);
    t.op("RequestAndLoadInterstitialAd", &ADS::RequestAndLoadInterstitialAd);
    t.op("ShowInterstitialAd", &ADS::ShowInterstitialAd);
    t.op("DestroyInterstitialAd", &ADS::DestroyInterstitialAd);
    t.field("OnAdOpeningEvent", &ADS::OnAdOpeningEvent);
    t.field("OnAdClosedEvent", &ADS::OnAdClosedEvent);
}

void ADS::InitializeAdMob() { notYet("AdMob initialisation"); }
void ADS::HandleInitCompleteAction(const InitializationStatus&) {}
AdRequest ADS::CreateAdRequest() { return AdRequest::Builder().AddKeyword("velto-admob-sample").Build(); }
void ADS::CreateBannerView() { notYet("CreateBannerView"); }
void ADS::LoadAdBanner() { notYet("LoadAdBanner"); }
void ADS::RequestAndLoadInterstitialAd() { notYet("RequestAndLoadInterstitialAd"); }
void ADS::ShowInterstitialAd() {
    notYet("ShowInterstitialAd");
    interIsShow = true;
}
void ADS::DestroyInterstitialAd() {}
void ADS::onMain(std::function<void()> fn) { app().postToMain(alive(), std::move(fn)); }
