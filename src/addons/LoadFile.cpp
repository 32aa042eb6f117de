#include "addons/LoadFile.h"

#include <cmath>
#include <string>

#include "catalogue/texts.h"

// Single precision on purpose: 99 additions of 0.01f stay just below 1, so the bar gets 100 updates
// and the label reaches "100%".
Routine InstallProgress::count(bool& done, bool showRating) {
    float progress = 0.01f;
    do {
        co_await WaitSeconds{0.05};
        if (loadingImage) loadingImage->setFillAmount(progress);
        const float percent = progress * 100.0f;
        if (loadingText) loadingText->setText(std::to_string(static_cast<long>(std::lround(percent))) + "%");
        progress += 0.01f;
    } while (progress < 1.0f);
    if (showRating) {
        setShown(Rat, true);
        setShown(grey, true);
    }
    if (btnText) btnText->setText(texts::get("install.button"));
    done = true;
}

void InstallProgress::startOrLoad(bool counted, int nextScene) {
    if (counted) {
        app().loadScene(nextScene);
        return;
    }
    startRoutine("load");
}

void LoadFile::describe(TypeBuilder<LoadFile>& t) {
    describeFields(t);
    t.op("LoadingFile", &LoadFile::LoadingFile);
    t.routine("load", &LoadFile::load);
    t.classField("A", &A);
    t.reset([] { A = false; });
}

void LoadFile::LoadingFile() {
    startOrLoad(A, kNextScene);
}

Routine LoadFile::load() {
    return count(A, true);
}

void LoadFileMC_1::describe(TypeBuilder<LoadFileMC_1>&) {}

void LoadFileMC_2::describe(TypeBuilder<LoadFileMC_2>& t) {
    describeFields(t);
    t.op("LoadingFile", &LoadFileMC_2::LoadingFile);
    t.routine("load", &LoadFileMC_2::load);
    t.classField("A", &A);
    t.reset([] { A = false; });
}

void LoadFileMC_2::LoadingFile() {
    startOrLoad(A, kNextScene);
}

Routine LoadFileMC_2::load() {
    return count(A, false);
}

void LoadFileMC_3::describe(TypeBuilder<LoadFileMC_3>& t) {
    describeFields(t);
    t.op("LoadingFile", &LoadFileMC_3::LoadingFile);
    t.routine("load", &LoadFileMC_3::load);
    t.classField("A", &A);
    t.reset([] { A = false; });
}

void LoadFileMC_3::LoadingFile() {
    startOrLoad(A, kNextScene);
}

Routine LoadFileMC_3::load() {
    return count(A, false);
}

REGISTER_COMPONENT(LoadFile)
REGISTER_COMPONENT(LoadFileMC_1)
REGISTER_COMPONENT(LoadFileMC_2)
REGISTER_COMPONENT(LoadFileMC_3)
