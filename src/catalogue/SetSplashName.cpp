#include "catalogue/SetSplashName.h"

#include "platform/registry.h"

void SetSplashName::describe(TypeBuilder<SetSplashName>& t) {
    t.field("GameName1", &SetSplashName::GameName1);
    t.field("GameName2", &SetSplashName::GameName2);
}

REGISTER_COMPONENT(SetSplashName)
