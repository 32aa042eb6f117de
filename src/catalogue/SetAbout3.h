#pragma once
#include "platform/component.h"
#include "platform/scene.h"

// Holds a label whose text the scene gives; nothing writes it.
class SetAbout3 : public Component {
public:
    static void describe(TypeBuilder<SetAbout3>& t);
    TextLabel* AboutMode = nullptr;
};
