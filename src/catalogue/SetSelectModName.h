#pragma once
#include "platform/component.h"
#include "platform/scene.h"

// Writes the three entry names once per start of its scene; names are the same in every language.
class SetSelectModName : public Component {
public:
    static void describe(TypeBuilder<SetSelectModName>& t);
    TextLabel* Name1 = nullptr;
    TextLabel* Name2 = nullptr;
    TextLabel* Name3 = nullptr;
    TextLabel* Name4 = nullptr;
    TextLabel* Name5 = nullptr;
    void onSceneStart() override;
};
