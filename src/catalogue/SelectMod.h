#pragma once
#include "platform/component.h"

// Which catalogue entry the user is looking at: 1 to 3 for the add-ons.
class SelectMod : public Component {
public:
    static void describe(TypeBuilder<SelectMod>& t);
    static inline int MOD = 0;
    void onSceneStart() override { MOD = 1; }
    void mod1() { MOD = 1; }
    void mod2() { MOD = 2; }
    void mod3() { MOD = 3; }
    void mod4() { MOD = 4; }
    void mod5() { MOD = 5; }
};
