#include "catalogue/ScrollImage.h"

#include "platform/registry.h"

namespace {
constexpr float kImageStep = 7;
constexpr float kTextStep = 20;
constexpr float kTop = 300;
constexpr float kBottom = -250;

void move(SceneObject* o, Vec3 dir, float step) {
    if (o) o->setLocalPosition(o->localPosition() + dir * step);
}
}  // namespace

void ScrollImage::describe(TypeBuilder<ScrollImage>& t) {
    t.field("image", &ScrollImage::image);
    t.field("text", &ScrollImage::text);
}

void ScrollImage::onDrag(Vec2 delta) {
    if (!image) return;
    SceneObject* pic = image->object();
    SceneObject* caption = text ? text->object() : nullptr;
    // The bound is tested before the move, so the picture may pass it by up to one step.
    const float y = pic->localPosition().y;
    const Vec3 dir = delta.y > 0 ? Vec3::up() : Vec3::down();
    if (delta.y > 0 ? y < kTop : y > kBottom) {
        move(pic, dir, kImageStep);
        move(caption, dir, kTextStep);
    }
}

REGISTER_COMPONENT(ScrollImage)
