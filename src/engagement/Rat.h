#pragma once
#include "platform/component.h"
#include "platform/scene.h"

// Rating prompt that shows itself half a second after its panel is first opened.
class Rat : public Component {
public:
    static void describe(TypeBuilder<Rat>& t);
    Image* rat = nullptr;

    void onActivated() override;
    void Open();
    void CloseRat();

private:
    void startRate();
    bool startt = true;  // the delayed showing is still to be scheduled
};
