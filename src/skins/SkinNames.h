#pragma once
#include "platform/platform.h"

// Writes the skins' names in the display language each time its panel becomes active: `names` are
// the labels of skins 1 to 9 in order, `picked` the label of the skin picked last, `front` and `back`
// the captions of its two views.
class SkinNames : public Component {
public:
    static void describe(TypeBuilder<SkinNames>& t);
    std::vector<SceneObject*> names;
    TextLabel* picked = nullptr;
    TextLabel *front = nullptr, *back = nullptr;
    void onActivated() override;
};
