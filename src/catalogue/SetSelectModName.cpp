#include "catalogue/SetSelectModName.h"

#include "config/Script.h"
#include "platform/registry.h"

void SetSelectModName::describe(TypeBuilder<SetSelectModName>& t) {
    t.field("Name1", &SetSelectModName::Name1);
    t.field("Name2", &SetSelectModName::Name2);
    t.field("Name3", &SetSelectModName::Name3);
    t.field("Name4", &SetSelectModName::Name4);
    t.field("Name5", &SetSelectModName::Name5);
}

void SetSelectModName::onSceneStart() {
    if (Name1) Name1->setText(Script::name1);
    if (Name2) Name2->setText(Script::name2);
    if (Name3) Name3->setText(Script::name3);
}

REGISTER_COMPONENT(SetSelectModName)
