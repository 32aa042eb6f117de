#include "core/backAndroid1.h"

#include "platform/registry.h"

void backAndroid1::describe(TypeBuilder<backAndroid1>& t) {
    t.field("NumberScene", &backAndroid1::NumberScene);
    t.field("s1", &backAndroid1::s1);
    t.field("s2", &backAndroid1::s2);
    t.field("s3", &backAndroid1::s3);
    t.field("s4", &backAndroid1::s4);
    t.field("s5", &backAndroid1::s5);
    t.field("s6", &backAndroid1::s6);
    t.field("s7", &backAndroid1::s7);
    t.field("s8", &backAndroid1::s8);
    t.field("s9", &backAndroid1::s9);
    t.field("s10", &backAndroid1::s10);
    t.op("NotAd", &backAndroid1::NotAd);
}

void backAndroid1::onFrame() {
    // The key first: it is down in one frame of thousands, so most frames ask nothing more.
    if (!app().input().keyDown(Key::Back)) return;
    const PlatformId p = app().system().platform();
    if (p == PlatformId::Android || p == PlatformId::WindowsEditor) NotAd(NumberScene);
}

void backAndroid1::NotAd(SceneObject* scene) {
    for (SceneObject* s : {s1, s2, s3, s4, s5, s6, s7, s8, s9, s10}) setShown(s, false);
    setShown(scene, true);
}

REGISTER_COMPONENT(backAndroid1)
