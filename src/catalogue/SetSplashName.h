#pragma once
#include "platform/component.h"
#include "platform/scene.h"

// Holds the splash labels whose texts the scene gives; nothing writes them.
class SetSplashName : public Component {
public:
    static void describe(TypeBuilder<SetSplashName>& t);
    TextLabel* GameName1 = nullptr;
    TextLabel* GameName2 = nullptr;
};
