// ADS: the start sequence of the main scene and the loading bar.
#include "config/Script.h"
#include "core/ADS.h"
#include "platform/registry.h"

ADS::ADS() : banner_adUnitId(Script::AdmobBanner) {}

void ADS::describe(TypeBuilder<ADS>& t) {
    describeCore(t);
    describeAddons(t);
    describeSaves(t);
    describeAdmob(t);
    describeVelto(t);
    describeReward(t);
}

void ADS::describeCore(TypeBuilder<ADS>& t) {
    t.field("progressBar", &ADS::progressBar);
    t.field("s1", &ADS::s1);
    t.field("s2", &ADS::s2);
    t.field("s3", &ADS::s3);
    t.field("s4", &ADS::s4);
    t.field("s5", &ADS::s5);
    t.field("s6", &ADS::s6);
    t.field("s7", &ADS::s7);
    t.field("s8", &ADS::s8);
    t.field("s9", &ADS::s9);
    t.field("s10", &ADS::s10);
    t.field("s11", &ADS::s11);
    t.field("s12", &ADS::s12);
    t.field("currentModKey1", &ADS::currentModKey1);
    t.field("currentModKey2", &ADS::currentModKey2);
    t.field("currentModKey3", &ADS::currentModKey3);
    t.field("currentBONUSKey", &ADS::currentBONUSKey);
    t.field("_adUnitId", &ADS::_adUnitId);
    t.field("_androidAdUnitId", &ADS::_androidAdUnitId);
    t.field("_iOsAdUnitId", &ADS::_iOsAdUnitId);
    t.routine("Splash2", &ADS::Splash2);
    t.op("LoadScene", &ADS::LoadScene);
    t.op("NotAd", &ADS::NotAd);
    t.classField("ads", &ads);
    t.classField("interIsShow", &interIsShow);
    t.reset([] {
        ads = 0;
        interIsShow = false;
    });
}

void ADS::onSceneStart() {
    ads = 1;
    InitializeAdMob();
    startRoutine("Splash2", Splash2());
    RequestAndLoadInterstitialAd();
    RequestAndLoadRewardedAd();
    InitializeAds();
    _adUnitId = app().system().platform() == PlatformId::IOS ? _iOsAdUnitId : _androidAdUnitId;
    LoadAd();
    currentModKey1 = "Mod1";
    currentModKey2 = "Mod2";
    currentModKey3 = "Mod3";
    currentBONUSKey = "Bonus";
    checkStoredCopies();
}

Routine ADS::Splash2() {
    float v = 0.01f;
    do {
        co_await WaitSeconds{0.05};
        if (progressBar) progressBar->setFillAmount(v);
        v += 0.01f;
    } while (v < 1.0f);
    setShown(s1, false);
    setShown(s2, true);
    LoadAdBanner();
}

REGISTER_COMPONENT(ADS)
