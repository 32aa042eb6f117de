// ADS: moving between the panels of the main scene, with ad pacing.
#include <initializer_list>

#include "core/ADS.h"

namespace {
// Hides the given panels in order, then shows `scene`.
void showOnly(std::initializer_list<SceneObject*> panels, SceneObject* scene) {
    for (SceneObject* s : panels) setShown(s, false);
    setShown(scene, true);
}
}  // namespace

void ADS::NotAd(SceneObject* scene) {
    showOnly({s1, s2, s3, s4, s5, s6, s7, s8, s9, s10, s11, s12}, scene);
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
            NotAd(scene);
            ads = 3;
            break;
        case 3:
            // The last two panels keep their state on the video-ad and plain rows.
            ShowAd();
            showOnly({s1, s2, s3, s4, s5, s6, s7, s8, s9, s10}, scene);
            LoadAd();
            ads = 4;
            break;
        case 4:
            showOnly({s1, s2, s3, s4, s5, s6, s7, s8, s9, s10}, scene);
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
