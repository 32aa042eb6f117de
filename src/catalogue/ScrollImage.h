#pragma once
#include "platform/component.h"
#include "platform/scene.h"
#include "platform/types.h"

// Moves a picture up and down while the user drags, with a caption that travels faster.
class ScrollImage : public Component {
public:
    static void describe(TypeBuilder<ScrollImage>& t);
    RawImage* image = nullptr;
    Image* text = nullptr;
    void onDragStart() override {}
    void onDrag(Vec2 delta) override;
};
