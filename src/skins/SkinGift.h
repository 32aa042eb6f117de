#pragma once
#include "platform/component.h"
#include "platform/registry.h"
#include "platform/routine.h"
#include "platform/scene.h"

// Tells the user about the skin that an add-on's unlock saves into the gallery as a gift. The reward
// arrives while the ad is still on screen, so the toast waits until the ad has closed.
class SkinGift : public Component {
public:
    static void describe(TypeBuilder<SkinGift>& t);

    static inline bool giftPending = false;  // a gift skin was saved; the user has not been told yet
    // Called by the reward dispatch when it saves the gift skin.
    static void giftSaved() { giftPending = true; }

    Image* toast = nullptr;
    TextLabel* toastText = nullptr;

    // Bound to the end of a full-screen ad: shows the toast when a gift is waiting to be told.
    void AdClosed();

private:
    Routine ShowGift();
};
