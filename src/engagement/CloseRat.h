#pragma once
#include "platform/component.h"
#include "platform/registry.h"
#include "platform/scene.h"

// Closes a rating prompt together with its grey backdrop, or leads to the store page.
class CloseRat : public Component {
public:
    // Also describes CloseRatImage, which is the same closer under its own name.
    template <class T>
    static void describe(TypeBuilder<T>& t) {
        t.field("rat", &CloseRat::rat);
        t.field("grey", &CloseRat::grey);
        t.op("CloseRate", &CloseRat::CloseRate);
        t.op("Open", &CloseRat::Open);
    }
    Image* rat = nullptr;
    Image* grey = nullptr;

    void CloseRate();
    void Open();
};
