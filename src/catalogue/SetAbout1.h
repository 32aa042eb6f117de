#pragma once
#include "platform/component.h"
#include "platform/scene.h"

// Writes the selected entry's description, in the display language, whenever its panel is shown.
class SetAbout1 : public Component {
public:
    static void describe(TypeBuilder<SetAbout1>& t);
    TextLabel* AboutMode = nullptr;
    void onActivated() override;
};
