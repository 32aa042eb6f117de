#pragma once
#include "platform/component.h"
#include "platform/routine.h"
#include "platform/scene.h"

// First splash: moves on to the second splash 5 seconds after it is first shown.
class Splash : public Component {
public:
    static void describe(TypeBuilder<Splash>& t);
    static inline int SceneNumber = 0;
    void onSceneStart() override;
    Routine Splash1();
};

// Second splash: moves on to the main scene 5 seconds after it is first shown.
class Splash1 : public Component {
public:
    static void describe(TypeBuilder<Splash1>& t);
    static inline int SceneNumber1 = 1;
    void onSceneStart() override;
    Routine Splash2();
};

// Buttons that load a scene by its index, or quit.
class load_notad : public Component {
public:
    static void describe(TypeBuilder<load_notad>& t);
    void LoadScene(int level);
    // Asks first: the first press turns the button's label into "Tap again to quit", the next one
    // quits. A press that was meant for a button drawn at the same place on the screen before (the
    // second click on a Back) only asks.
    void Exit();
    void onActivated() override;

private:
    TextLabel* label() const;
    bool m_asked = false;
    std::string m_label;  // the button's own label, put back when the screen is shown again
};

class load_scene : public Component {
public:
    static void describe(TypeBuilder<load_scene>& t);
    void LoadScene(int level);
};

class MyAppStart : public Component {};

class sp : public Component {};

class down : public Component {};

class VeltoAds : public Component {};

// Holds references of a sample screen that nothing reads.
class ShowInterstitialScript : public Component {
public:
    static void describe(TypeBuilder<ShowInterstitialScript>& t);
    TextLabel* InitText = nullptr;
    Button* LoadButton = nullptr;
    TextLabel* LoadText = nullptr;
    Button* ShowButton = nullptr;
    TextLabel* ShowText = nullptr;
};
