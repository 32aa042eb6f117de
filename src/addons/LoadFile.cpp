#include "addons/LoadFile.h"

#include <cmath>
#include <string>

#include "catalogue/texts.h"

// Single precision on purpose: 99 additions of 0.01f stay just below 1, so the bar gets 100 updates
// and the label reaches "100%".
Routine InstallProgress::count(bool& done, bool showRating, const char* finalLabel) {
    float progress = 0.01f;
    do {
        co_await WaitSeconds{0.05};
        if (loadingImage) loadingImage->setFillAmount(progress);
        const float percent = progress * 100.0f;
        if (loadingText) loadingText->setText(std::to_string(static_cast<long>(std::lround(percent))) + "%");
        progress += 0.01f;
    } while (progress < 1.0f);
    // A guide the user left during its count does not greet them with its prompt on the next one.
    if (showRating && sceneObject() && sceneObject()->activeInHierarchy()) {
        setShown(Rat, true);
        setShown(grey, true);
    }
    if (btnText) btnText->setText(texts::get(finalLabel));
    done = true;
}

void InstallProgress::showCounted(const char* finalLabel) {
    if (loadingImage) loadingImage->setFillAmount(1);
    if (loadingText) loadingText->setText("100%");
    if (btnText) btnText->setText(texts::get(finalLabel));
}

void InstallProgress::onActivated() {
    setShown(Rat, false);
    setShown(grey, false);
}

void InstallProgress::startOrLoad(bool counted, int nextScene) {
    if (counted) {
        app().loadScene(nextScene);
        return;
    }
    startRoutine("load");
}

REGISTER_COMPONENT(LoadFile)
REGISTER_COMPONENT(LoadFileMC_1)
REGISTER_COMPONENT(LoadFileMC_2)
REGISTER_COMPONENT(LoadFileMC_3)
