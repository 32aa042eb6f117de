#pragma once
// Room for texts at a large system text scale. A label or a button whose text would not fit its rect
// at the scaled size grows down (its top stays where it is); what stands below it in the same parent
// moves down by as much, and a parent whose children now reach past its bottom grows with them. A
// screen whose grown content reaches under the banner or off the bottom keeps the whole scale and
// scrolls (`SceneObject::scrollRange`) by as much, with a margin. What is smaller than a screen and
// stands over them (the toasts and their plates) is laid out together, as the children of one box, so
// that a plate grows with its text and a toast below another moves under it; where that would not fit
// it is laid out again at the next smaller step of the text, down to no growth at all. Nothing moves
// at a scale of 1. The texts are measured through `TextMeasure`, which the platform implements with
// the same shaped lines it draws.
//
// The texts become final only while a screen is shown (translations, names filled in by
// components), so the arrangement is worked out again whenever a shown text or what is shown
// changes: what it moved last time is put back first, unless a component has moved that object since
// (a list placing its rows), whose placement then stands. Objects a component drags, and everything
// under them, are left to that component.
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "scene_graph.h"

namespace engine {

struct TextExtent {
    double height = 0, width = 0;
};

// How a platform measures texts (it has the fonts): the height and the widest line a label's text
// takes across `width` at `scale` times its size, or at the largest of the smaller steps whose lines
// fit across, exactly as it will draw them.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    virtual TextExtent extentAt(const TextLabel& label, double width, double scale) = 0;
};

class TextRoom {
public:
    // Room left under a scrolled screen's last text or control above the banner.
    static constexpr double kScrollMargin = 48;

    // Grows and moves the shown objects of the scene for `scale` (1 to 2), keeping every text and
    // control above `reachableBottom` (scene units, y down) that was above it before.
    void arrange(const Scene& scene, double scale, double reachableBottom, TextMeasure& measure);

    // The step of the text scale that the screen holding `o` was laid out at (1 where it grew nothing).
    double scaleOf(const SceneObject& o) const;

private:
    std::unordered_map<const SceneObject*, double> m_screenScale;
    struct Moved {
        Vec2 size;  // what this arrangement set, to tell whether a component moved it since
        Vec3 position;
        float grownBy = 0;
        float widenedBy = 0;  // about its centre
        float movedBy = 0;    // down the screen
    };
    // A heading standing on a picture that grew: where it stood about the picture's centre (y up), and
    // by how much the picture's parent must move what lies below its top.
    struct Standing {
        float top, bottom, left, right;
        double grew;
    };
    struct Grown {
        double by = 0;                      // how much the object grew down
        std::vector<Standing> standing;     // the headings standing on it that grew, about its centre
        std::optional<Standing> asHeading;  // the object is such a heading: about its parent's centre
    };
    // A child of the box being laid out, as it stood (y up about the box's centre) and what it grew.
    struct Child {
        SceneObject* object;
        float top, bottom, left, right;
        Grown grown;
        double shift = 0;       // how far it moved down
        bool standing = false;  // a heading standing on one of these children: it moves with that one
    };
    using Children = std::vector<Child>;
    static Child childAt(SceneObject& o, float x, float y);
    static void gather(const SceneObject& parent, float dx, float dy, Children& kids);
    // The rules among one box's children, in the order they run.
    void arrangeChildren(Children& kids, double scale, TextMeasure& measure);
    void layOutEach(Children& kids, double scale, TextMeasure& measure);
    void evenRows(Children& kids);
    void widenPlates(Children& kids, double scale, TextMeasure& measure);
    void pushDownBelow(Children& kids);
    void growEnclosures(Children& kids);
    // The box's own text and content.
    std::optional<Grown> growHeading(SceneObject& o, double by);
    static double overreach(const SceneObject& o, const Children& kids);
    Grown layOut(SceneObject& o, double scale, TextMeasure& measure);
    void layOutOverlays(const std::vector<SceneObject*>& overlays, double scale, TextMeasure& measure);
    // The steps of `arrange`.
    bool unchanged(const Scene& scene, double scale);
    void forget(const Scene& scene);
    void arrangeRoot(const Scene& scene, const SceneObject& root, double scale, double reachableBottom,
                     TextMeasure& measure);
    void grow(SceneObject& o, float by);
    void widen(SceneObject& o, float by);
    void moveDown(SceneObject& o, float by);
    void putBack(const std::function<bool(const SceneObject&)>& which);

    std::unordered_map<SceneObject*, Moved> m_moved;
    const Scene* m_scene = nullptr;
    std::uint64_t m_key = 0;
};

}  // namespace engine
