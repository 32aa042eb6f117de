#include "engagement/starsactive.h"

#include "platform/registry.h"

void starsactive::describe(TypeBuilder<starsactive>& t) {
    describeRow(t);
    t.op("Close11", &starsactive::Close11);
    t.op("Close22", &starsactive::Close22);
    t.op("Close33", &starsactive::Close33);
    t.op("Market11", &starsactive::Market11);
    t.op("Market22", &starsactive::Market22);
}

REGISTER_COMPONENT(starsactive)
