#pragma once
#include "platform/component.h"
#include "platform/scene.h"

// Shows the two preview pictures of the selected entry whenever its panel is shown.
class SetScreen : public Component {
public:
    static void describe(TypeBuilder<SetScreen>& t);
    Image* one = nullptr;
    Image* one1 = nullptr;
    Image* one2 = nullptr;
    Image* two = nullptr;
    Image* two1 = nullptr;
    Image* two2 = nullptr;
    void onActivated() override;
};
