// Splash scenes, scene-level loading buttons and the components without behaviour.
#include "core/start.h"

#include "catalogue/texts.h"
#include "platform/registry.h"
#include "platform/services.h"

void Splash::describe(TypeBuilder<Splash>& t) {
    t.routine("Splash1", &Splash::Splash1);
    t.classField("SceneNumber", &SceneNumber);
    t.reset([] { SceneNumber = 0; });
}

void Splash::onSceneStart() {
    if (SceneNumber != 0) return;
    startRoutine("Splash1", Splash1());
}

Routine Splash::Splash1() {
    co_await WaitSeconds{5};
    SceneNumber = 1;
    app().loadScene(1);
}

void Splash1::describe(TypeBuilder<Splash1>& t) {
    t.routine("Splash2", &Splash1::Splash2);
    t.classField("SceneNumber1", &SceneNumber1);
    t.reset([] { SceneNumber1 = 1; });
}

void Splash1::onSceneStart() {
    if (SceneNumber1 != 1) return;
    startRoutine("Splash2", Splash2());
}

Routine Splash1::Splash2() {
    co_await WaitSeconds{5};
    SceneNumber1 = 2;
    app().loadScene(2);
}

void load_notad::describe(TypeBuilder<load_notad>& t) {
    t.op("LoadScene", &load_notad::LoadScene);
    t.op("Exit", &load_notad::Exit);
}
void load_notad::LoadScene(int level) {
    app().loadScene(level);
}
TextLabel* load_notad::label() const {
    if (const SceneObject* o = sceneObject())
        for (const auto& c : o->children())
            if (c->label()) return c->label();
    return nullptr;
}

void load_notad::onActivated() {
    if (!m_asked) return;
    m_asked = false;
    if (TextLabel* l = label()) l->setText(m_label);
}

void load_notad::Exit() {
    if (!m_asked) {
        m_asked = true;
        if (TextLabel* l = label()) {
            m_label = l->text();
            l->setText(texts::get("menu.exit.again"));
        }
        return;
    }
    app().system().quit();
}

void load_scene::describe(TypeBuilder<load_scene>& t) {
    t.op("LoadScene", &load_scene::LoadScene);
}
void load_scene::LoadScene(int) {}

void ShowInterstitialScript::describe(TypeBuilder<ShowInterstitialScript>& t) {
    t.field("InitText", &ShowInterstitialScript::InitText);
    t.field("LoadButton", &ShowInterstitialScript::LoadButton);
    t.field("LoadText", &ShowInterstitialScript::LoadText);
    t.field("ShowButton", &ShowInterstitialScript::ShowButton);
    t.field("ShowText", &ShowInterstitialScript::ShowText);
}

REGISTER_COMPONENT(Splash)
REGISTER_COMPONENT(Splash1)
REGISTER_COMPONENT(load_notad)
REGISTER_COMPONENT(load_scene)
REGISTER_COMPONENT(MyAppStart)
REGISTER_COMPONENT(sp)
REGISTER_COMPONENT(down)
REGISTER_COMPONENT(VeltoAds)
REGISTER_COMPONENT(ShowInterstitialScript)
