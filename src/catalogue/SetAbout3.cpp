#include "catalogue/SetAbout3.h"

#include "platform/registry.h"

void SetAbout3::describe(TypeBuilder<SetAbout3>& t) {
    t.field("AboutMode", &SetAbout3::AboutMode);
}

REGISTER_COMPONENT(SetAbout3)
