// ADS: the AdMob banner and interstitial. The SDK may call back on a thread of its own: every
// callback is handed to the main thread before it touches anything.
#include "ads/ads_support.h"
#include "config/Script.h"
#include "core/ADS.h"
#include "platform/registry.h"

using ads_support::onMainThread;

void ADS::describeAdmob(TypeBuilder<ADS>& t) {
    t.op("CreateBannerView", &ADS::CreateBannerView);
    t.op("LoadAdBanner", &ADS::LoadAdBanner);
    t.op("RequestAndLoadInterstitialAd", &ADS::RequestAndLoadInterstitialAd);
    t.op("ShowInterstitialAd", &ADS::ShowInterstitialAd);
    t.op("DestroyInterstitialAd", &ADS::DestroyInterstitialAd);
    t.field("OnAdOpeningEvent", &ADS::OnAdOpeningEvent);
    t.field("OnAdClosedEvent", &ADS::OnAdClosedEvent);
    t.reset([] { initAction = nullptr; });
}

void ADS::InitializeAdMob() {
    app().admob().Initialize(
        onMainThread(alive(), [this](const InitializationStatus& status) { HandleInitCompleteAction(status); }));
}

void ADS::HandleInitCompleteAction(const InitializationStatus&) {
    if (!initAction) initAction = [] {};
    app().admob().RaiseAdEventsOnMainThread(initAction);
}

AdRequest ADS::CreateAdRequest() {
    return AdRequest::Builder().AddKeyword("velto-admob-sample").Build();
}

void ADS::CreateBannerView() {
    app().log().info("Creating banner view");
    _bannerView = app().admob().CreateBannerView(banner_adUnitId, AdSize::SmartBanner, AdPosition::Bottom);
}

void ADS::LoadAdBanner() {
    if (!_bannerView) CreateBannerView();
    const AdRequest request = AdRequest::Builder().AddKeyword("velto-admob-sample").Build();
    app().log().info("Loading banner ad.");
    _bannerView->LoadAd(request);
}

void ADS::RequestAndLoadInterstitialAd() {
    app().log().info("Requesting Interstitial ad.");
    const std::string adUnitId = Script::AdmobInter;
    // The destroyed handle stays in the field until a new one has loaded.
    if (interstitialAd) interstitialAd->Destroy();
    const AdRequest request = CreateAdRequest();
    app().admob().LoadInterstitial(
        adUnitId, request,
        onMainThread(alive(), [this](std::shared_ptr<InterstitialAd> ad, std::optional<LoadAdError> error) {
            OnInterstitialLoadCompleted(std::move(ad), std::move(error));
        }));
}

void ADS::OnInterstitialLoadCompleted(std::shared_ptr<InterstitialAd> ad, std::optional<LoadAdError> error) {
    if (error) {
        app().log().info("Interstitial ad failed to load with error: " + error->GetMessage());
        interIsShow = true;
        return;
    }
    if (!ad) {
        app().log().info("Interstitial ad failed to load.");
        interIsShow = true;
        return;
    }
    app().log().info("Interstitial ad loaded.");
    interstitialAd = ad;
    FullScreenAdEvents& ev = ad->events();
    const AliveToken token = alive();
    ev.OnAdFullScreenContentOpened = onMainThread(token, [this] { OnInterstitialOpening(); });
    ev.OnAdFullScreenContentClosed = onMainThread(token, [this] { OnInterstitialClosed(); });
    ev.OnAdImpressionRecorded = onMainThread(token, [this] { OnInterstitialImpression(); });
    ev.OnAdClicked = onMainThread(token, [this] { OnInterstitialClicked(); });
    ev.OnAdFullScreenContentFailed = onMainThread(token, [this](const AdError& e) { OnInterstitialShowFailed(e); });
    ev.OnAdPaid = onMainThread(token, [this](const AdValue& v) { OnInterstitialPaid(v); });
}

void ADS::ShowInterstitialAd() {
    if (interstitialAd && !interstitialAd->IsDestroyed() && interstitialAd->CanShowAd()) {
        interstitialAd->Show();
        return;
    }
    app().log().info("Interstitial ad is not ready yet.");
    interIsShow = true;
}

void ADS::DestroyInterstitialAd() {
    if (interstitialAd) interstitialAd->Destroy();
}

void ADS::OnInterstitialOpening() {
    app().log().info("Interstitial ad opening.");
    OnAdOpeningEvent.invoke();
}

void ADS::OnInterstitialClosed() {
    app().log().info("Interstitial ad closed.");
    OnAdClosedEvent.invoke();
    interIsShow = true;
    RequestAndLoadInterstitialAd();
}

void ADS::OnInterstitialImpression() {
    app().log().info("Interstitial ad recorded an impression.");
}

void ADS::OnInterstitialClicked() {
    app().log().info("Interstitial ad recorded a click.");
}

void ADS::OnInterstitialShowFailed(const AdError& error) {
    app().log().info("Interstitial ad failed to show with error: " + error.GetMessage());
    interIsShow = true;
}

void ADS::OnInterstitialPaid(const AdValue& value) {
    // The line ends with the amount: the format has no closing parenthesis.
    app().log().info("Interstitial ad received a paid event. (currency: " + value.currencyCode +
                     ", value: " + std::to_string(value.value));
}
