#pragma once
#include "platform/component.h"
#include "platform/scene.h"

// Shows the slot picture of the selected entry (four slots) whenever its panel is shown.
class Select1024 : public Component {
public:
    static void describe(TypeBuilder<Select1024>& t);
    Image* a1024 = nullptr;
    Image* b1024 = nullptr;
    Image* c1024 = nullptr;
    Image* d1024 = nullptr;
    void onActivated() override;
};
