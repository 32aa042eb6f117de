#pragma once
#include "platform/platform.h"

// Closes a rating prompt together with its grey backdrop, or leads to the store page.
class CloseRat : public Component {
public:
    static void describe(TypeBuilder<CloseRat>& t);
    Image* rat = nullptr;
    Image* grey = nullptr;

    void CloseRate();
    void Open();
};
