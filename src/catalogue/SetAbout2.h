#pragma once
#include "platform/component.h"
#include "platform/scene.h"

// Writes the three entry names into labels shared by every instance. The scene cannot reach
// class-level fields, so each instance carries the labels as its own fields (label1 ... label5) and
// hands them to the class-level ones when it starts or is shown; they are let go again when that
// instance goes with its scene, so a later scene never writes into labels that no longer exist.
class SetAbout2 : public Component {
public:
    static void describe(TypeBuilder<SetAbout2>& t);
    static inline TextLabel* name1 = nullptr;
    static inline TextLabel* name2 = nullptr;
    static inline TextLabel* name3 = nullptr;
    static inline TextLabel* name4 = nullptr;
    static inline TextLabel* name5 = nullptr;

    TextLabel* label1 = nullptr;
    TextLabel* label2 = nullptr;
    TextLabel* label3 = nullptr;
    TextLabel* label4 = nullptr;
    TextLabel* label5 = nullptr;

    ~SetAbout2() override;
    void onSceneStart() override;
    void onActivated() override;

private:
    void adoptLabels();
};
