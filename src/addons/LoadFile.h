#pragma once
// Install progress panels: the first press of the panel's button counts from 1% to 100% in about
// five seconds and relabels the button; once a count of the class has finished, a press loads the
// class's follow-up scene instead. Only LoadFile opens the rating prompt at the end.
#include "platform/component.h"
#include "platform/registry.h"
#include "platform/routine.h"
#include "platform/scene.h"

// The fields and the count shared by the three panel classes; each class keeps its own flag.
class InstallProgress : public Component {
public:
    Image* loadingImage = nullptr;
    TextLabel* loadingText = nullptr;
    TextLabel* btnText = nullptr;
    Button* btnInstall = nullptr;  // set in the scene, not used by the code
    Image* Rat = nullptr;
    Image* grey = nullptr;

    // The rating prompt belongs to the guide it opened on: coming back to a guide, none is left open.
    void onActivated() override;

protected:
    template <class T>
    static void describeFields(TypeBuilder<T>& t) {
        t.field("loadingImage", &InstallProgress::loadingImage);
        t.field("loadingText", &InstallProgress::loadingText);
        t.field("btnText", &InstallProgress::btnText);
        t.field("btnInstall", &InstallProgress::btnInstall);
        t.field("Rat", &InstallProgress::Rat);
        t.field("grey", &InstallProgress::grey);
    }
    // A panel whose class has counted already shows it as counted (the bar full, the button's last
    // label), since its next press goes straight on.
    void showCounted(const char* finalLabel);
    // A press: the follow-up scene once a count of the class has finished, else a new count.
    void startOrLoad(bool counted, int nextScene);
    // The count; `done` is the class's flag, set when the count ends, and the button then takes the
    // text of `finalLabel`.
    Routine count(bool& done, bool showRating, const char* finalLabel);
};

// One panel class: its own flag A, the scene that a press loads once the class has counted, and
// whether the end of its count opens the rating prompt. The button's label at the end says what the
// next press does: Install by default, for a class whose next scene shows the add-on's own outcome.
// A panel shown again after its class has counted is shown counted.
template <class Self, int NextScene, bool OpensRating>
class InstallPanel : public InstallProgress {
public:
    static void describe(TypeBuilder<Self>& t) {
        describeFields(t);
        t.op("LoadingFile", &InstallPanel::LoadingFile);
        t.routine("load", &InstallPanel::load);
        t.classField("A", &A);
        t.reset([] { A = false; });
    }
    static inline bool A = false;
    static constexpr int kNextScene = NextScene;
    static constexpr const char* kFinalLabel = "install.button";
    void LoadingFile() { startOrLoad(A, NextScene); }
    void onActivated() override {
        InstallProgress::onActivated();
        if (A) showCounted(Self::kFinalLabel);
    }

private:
    Routine load() { return count(A, OpensRating, Self::kFinalLabel); }
};

// The add-on's guide: its next scene says where the add-on stands and how to install it from its page,
// and its button says that, not "Install".
class LoadFile : public InstallPanel<LoadFile, 11, true> {
public:
    static constexpr const char* kFinalLabel = "install.next";
};

// Has no fields and no behaviour.
class LoadFileMC_1 : public Component {};

class LoadFileMC_2 : public InstallPanel<LoadFileMC_2, 16, false> {};

// The game setup check: its next scene lists the packs and installs nothing, and its button says so.
class LoadFileMC_3 : public InstallPanel<LoadFileMC_3, 21, false> {
public:
    static constexpr const char* kFinalLabel = "setup.button";
};
