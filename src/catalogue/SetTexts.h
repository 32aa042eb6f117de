#pragma once
#include "platform/component.h"
#include "platform/registry.h"

// Puts every text of its object's part of the scene into the display language when the scene
// starts, and lays that part out from right to left for Arabic. The scene gives its labels their
// English texts; a label whose text is no text of the app (a name, a number) is left as it is.
class SetTexts : public Component {
public:
    static void describe(TypeBuilder<SetTexts>& t);
    void onActivated() override;
};
