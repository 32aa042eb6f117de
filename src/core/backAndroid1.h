#pragma once
#include "platform/component.h"
#include "platform/scene.h"

// The system back key returns to one fixed panel (Android, and the Windows editor while developing).
class backAndroid1 : public Component {
public:
    static void describe(TypeBuilder<backAndroid1>& t);
    SceneObject* NumberScene = nullptr;
    SceneObject *s1 = nullptr, *s2 = nullptr, *s3 = nullptr, *s4 = nullptr, *s5 = nullptr, *s6 = nullptr, *s7 = nullptr,
                *s8 = nullptr, *s9 = nullptr, *s10 = nullptr;
    void onFrame() override;
    void NotAd(SceneObject* scene);
};
