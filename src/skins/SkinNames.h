#pragma once
#include "platform/component.h"
#include "platform/registry.h"
#include "platform/scene.h"

// The skin page's own words, written each time its panel becomes active: `picked` gets the name of
// the skin picked last, `front` and `back` the captions of its two views, in the display language.
class SkinNames : public Component {
public:
    static void describe(TypeBuilder<SkinNames>& t);
    TextLabel* picked = nullptr;
    TextLabel *front = nullptr, *back = nullptr;
    void onActivated() override;
};
