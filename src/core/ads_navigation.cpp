// ADS: moving between the panels of the main scene, with ad pacing.
#include "core/ADS.h"

namespace {
void hide(SceneObject* o) {
    if (o) o->setActive(false);
}
void show(SceneObject* o) {
    if (o) o->setActive(true);
}
}  // namespace

void ADS::NotAd(SceneObject* scene) {
    for (SceneObject* s : {s1, s2, s3, s4, s5, s6, s7, s8, s9, s10, s11, s12}) hide(s);
    show(scene);
}

void ADS::LoadScene(SceneObject* scene) {
    interIsShow = false;
    switch (ads) {
        case 1:
            ShowInterstitialAd();
            startRoutine("loadScene", loadScene(scene));
            ads = 2;
            break;
        case 2:
            for (SceneObject* s : {s1, s2, s3, s4, s5, s6, s7, s8, s9, s10, s11, s12}) hide(s);
            show(scene);
            ads = 3;
            break;
        case 3:
            ShowAd();
            for (SceneObject* s : {s1, s2, s3, s4, s5, s6, s7, s8, s9, s10}) hide(s);
            show(scene);
            LoadAd();
            ads = 4;
            break;
        case 4:
            for (SceneObject* s : {s1, s2, s3, s4, s5, s6, s7, s8, s9, s10}) hide(s);
            show(scene);
            ads = 1;
            break;
        default:
            break;
    }
}

Routine ADS::loadScene(SceneObject* sc) {
    co_await WaitUntil{[] { return interIsShow; }};
    NotAd(sc);
    interIsShow = false;
    co_await WaitSeconds{0.1};
}
