#include "catalogue/ChangeBack.h"

#include "platform/registry.h"

void ChangeBack::describe(TypeBuilder<ChangeBack>& t) {
    t.field("back1", &ChangeBack::back1);
    t.field("back2", &ChangeBack::back2);
    t.field("back3", &ChangeBack::back3);
    t.op("changeBack1", &ChangeBack::changeBack1);
    t.op("changeBack2", &ChangeBack::changeBack2);
    t.op("changeBack3", &ChangeBack::changeBack3);
    t.routine("backs1", &ChangeBack::backs1);
    t.routine("backs2", &ChangeBack::backs2);
    t.routine("backs3", &ChangeBack::backs3);
}

Routine ChangeBack::backs(int chosen) {
    co_await WaitSeconds{0.2};
    RawImage* const all[3] = {back1, back2, back3};
    for (int i = 0; i < 3; ++i)
        if (all[i]) all[i]->object()->setActive(i + 1 == chosen);
}

REGISTER_COMPONENT(ChangeBack)
