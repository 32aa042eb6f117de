// ADS: the video-ad network. (Not built yet: every operation only says so.)
#include "core/ADS.h"

namespace {
void notYet(const char* what) { app().log().info(std::string("Ads are not built yet: ") + what); }
}  // namespace

void ADS::describeVelto(TypeBuilder<ADS>& t) {
    t.op("InitializeAds", &ADS::InitializeAds);
    t.op("LoadAd", &ADS::LoadAd);
    t.op("ShowAd", &ADS::ShowAd);
}

void ADS::InitializeAds() { notYet("InitializeAds"); }
void ADS::LoadAd() { notYet("LoadAd"); }
void ADS::ShowAd() { notYet("ShowAd"); }
void ADS::OnInitializationComplete() {}
void ADS::OnInitializationFailed(velto::InitializationError, const std::string&) {}
void ADS::OnVeltoAdsAdLoaded(const std::string&) {}
void ADS::OnVeltoAdsFailedToLoad(const std::string&, velto::LoadError, const std::string&) {}
void ADS::OnVeltoAdsShowFailure(const std::string&, velto::ShowError, const std::string&) {}
void ADS::OnVeltoAdsShowStart(const std::string&) {}
void ADS::OnVeltoAdsShowClick(const std::string&) {}
void ADS::OnVeltoAdsShowComplete(const std::string&, velto::ShowCompletionState) {}
