#include "catalogue/SetAbout2.h"

#include <utility>

#include "config/Script.h"
#include "platform/registry.h"

void SetAbout2::describe(TypeBuilder<SetAbout2>& t) {
    t.field("label1", &SetAbout2::label1);
    t.field("label2", &SetAbout2::label2);
    t.field("label3", &SetAbout2::label3);
    t.field("label4", &SetAbout2::label4);
    t.field("label5", &SetAbout2::label5);
    t.reset([] { name1 = name2 = name3 = name4 = name5 = nullptr; });
}

SetAbout2::~SetAbout2() {
    for (auto [shared, own] : {std::pair{&name1, label1}, std::pair{&name2, label2}, std::pair{&name3, label3},
                               std::pair{&name4, label4}, std::pair{&name5, label5}})
        if (own && *shared == own) *shared = nullptr;
}

void SetAbout2::adoptLabels() {
    for (auto [shared, own] : {std::pair{&name1, label1}, std::pair{&name2, label2}, std::pair{&name3, label3},
                               std::pair{&name4, label4}, std::pair{&name5, label5}})
        if (own) *shared = own;
}

void SetAbout2::onSceneStart() {
    adoptLabels();
}

void SetAbout2::onActivated() {
    // Shown panels are activated before the scene-start hooks run, so adopt here as well.
    adoptLabels();
    // In order; a missing label ends the writing, as a failed write would.
    if (!name1) return;
    name1->setText(Script::name1);
    if (!name2) return;
    name2->setText(Script::name2);
    if (!name3) return;
    name3->setText(Script::name3);
}

REGISTER_COMPONENT(SetAbout2)
