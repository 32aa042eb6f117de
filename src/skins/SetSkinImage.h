#pragma once
#include "platform/component.h"
#include "platform/scene.h"

// Shows the picture of the picked skin each time its panel becomes active.
class SetSkinImage : public Component {
public:
    static void describe(TypeBuilder<SetSkinImage>& t);
    Image *skin1 = nullptr, *skin2 = nullptr, *skin3 = nullptr, *skin4 = nullptr, *skin5 = nullptr, *skin6 = nullptr,
          *skin7 = nullptr, *skin8 = nullptr, *skin9 = nullptr;
    void onActivated() override;
};
