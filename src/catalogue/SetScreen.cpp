#include "catalogue/SetScreen.h"

#include "catalogue/SelectMod.h"
#include "platform/registry.h"

void SetScreen::describe(TypeBuilder<SetScreen>& t) {
    t.field("one", &SetScreen::one);
    t.field("one1", &SetScreen::one1);
    t.field("one2", &SetScreen::one2);
    t.field("two", &SetScreen::two);
    t.field("two1", &SetScreen::two1);
    t.field("two2", &SetScreen::two2);
}

void SetScreen::onActivated() {
    for (Image* im : {one, two, one1, two1, one2, two2}) setShown(im, false);
    switch (SelectMod::MOD) {
        case 1:
            setShown(one, true);
            setShown(two, true);
            break;
        case 2:
            setShown(one1, true);
            setShown(two1, true);
            break;
        case 3:
            setShown(one2, true);
            setShown(two2, true);
            break;
        default:
            break;
    }
}

REGISTER_COMPONENT(SetScreen)
