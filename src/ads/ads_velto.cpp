// ADS: the Velto Ads video network. ADS is its listener in all three roles; the SDK calls back on
// the main thread and skips a listener that is gone.
#include "config/Script.h"
#include "core/ADS.h"
#include "platform/registry.h"

void ADS::describeVelto(TypeBuilder<ADS>& t) {
    t.op("InitializeAds", &ADS::InitializeAds);
    t.op("LoadAd", &ADS::LoadAd);
    t.op("ShowAd", &ADS::ShowAd);
    t.field("_gameId", &ADS::_gameId);
}

void ADS::InitializeAds() {
    _gameId = Script::VeltoGameId;
    _testMode = Script::VeltoTest;
    app().velto().Initialize(_gameId, _testMode, {this, alive()});
}

void ADS::LoadAd() {
    app().log().info("Loading Ad: " + _adUnitId);
    app().velto().Load(_adUnitId, {this, alive()});
}

void ADS::ShowAd() {
    app().log().info("Showing Ad: " + _adUnitId);
    app().velto().Show(_adUnitId, {this, alive()});
    LoadAd();
}

void ADS::OnInitializationComplete() {
    app().log().info("Velto Ads initialization complete.");
}

void ADS::OnInitializationFailed(velto::InitializationError error, const std::string& message) {
    app().log().info(std::string("Velto Ads Initialization Failed: ") + velto::name(error) + " - " + message);
}

void ADS::OnVeltoAdsAdLoaded(const std::string&) {}

void ADS::OnVeltoAdsFailedToLoad(const std::string& adUnitId, velto::LoadError error, const std::string& message) {
    app().log().info("Error loading Ad Unit: " + adUnitId + " - " + velto::name(error) + " - " + message);
}

void ADS::OnVeltoAdsShowFailure(const std::string& adUnitId, velto::ShowError error, const std::string& message) {
    app().log().info("Error showing Ad Unit " + adUnitId + ": " + velto::name(error) + " - " + message);
}

void ADS::OnVeltoAdsShowStart(const std::string&) {}
void ADS::OnVeltoAdsShowClick(const std::string&) {}
void ADS::OnVeltoAdsShowComplete(const std::string&, velto::ShowCompletionState) {}
