#include "catalogue/SelectMod.h"

#include "platform/registry.h"

void SelectMod::describe(TypeBuilder<SelectMod>& t) {
    t.op("mod1", &SelectMod::mod1);
    t.op("mod2", &SelectMod::mod2);
    t.op("mod3", &SelectMod::mod3);
    t.op("mod4", &SelectMod::mod4);
    t.op("mod5", &SelectMod::mod5);
    t.classField("MOD", &MOD);
    t.reset([] { MOD = 0; });
}

REGISTER_COMPONENT(SelectMod)
