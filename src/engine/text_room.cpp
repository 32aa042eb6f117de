#include "text_room.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_set>
#include <vector>

#include "../platform/registry.h"
#include "scene_space.h"

namespace engine {

namespace {

bool dragged(const SceneObject& o) {
    for (Component* c : o.components()) {
        const TypeDesc* d = Registry::instance().find(c->typeName());
        if (d && d->wantsDrag) return true;
    }
    return false;
}

bool under(const SceneObject& o, const SceneObject& top) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (p == &top) return true;
    return false;
}

bool sameAs(Vec2 a, Vec2 b) {
    return a.x == b.x && a.y == b.y;
}
bool sameAs(Vec3 a, Vec3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// A text the arrangement makes room for: shown and drawn. One that scrolls in its place at the default
// size (the policy) grows whole too, so that its screen's one scroll reads all of it.
const TextLabel* roomFor(const SceneObject& o) {
    const TextLabel* l = o.label();
    if (!l || l->text().empty() || l->color().a == 0) return nullptr;
    return l;
}

}  // namespace

void TextRoom::grow(SceneObject& o, float by) {
    Moved& m = m_moved[&o];
    o.size.y += by;
    Vec3 p = o.localPosition();
    p.y -= by / 2;  // the top stays
    o.setLocalPosition(p);
    m.grownBy += by;
    m.movedBy += by / 2;
    m.size = o.size, m.position = o.localPosition();
}

void TextRoom::widen(SceneObject& o, float by) {
    Moved& m = m_moved[&o];
    o.size.x += by;
    m.widenedBy += by;
    m.size = o.size, m.position = o.localPosition();
}

void TextRoom::moveDown(SceneObject& o, float by) {
    Moved& m = m_moved[&o];
    Vec3 p = o.localPosition();
    p.y -= by;
    o.setLocalPosition(p);
    m.movedBy += by;
    m.size = o.size, m.position = o.localPosition();
}

void TextRoom::putBack(const std::function<bool(const SceneObject&)>& which) {
    for (auto it = m_moved.begin(); it != m_moved.end();) {
        SceneObject& o = *it->first;
        if (!which(o)) {
            ++it;
            continue;
        }
        const Moved& m = it->second;
        // An object a component has placed since keeps that placement.
        if (sameAs(o.size, m.size) && sameAs(o.localPosition(), m.position)) {
            o.size.y -= m.grownBy;
            o.size.x -= m.widenedBy;
            Vec3 p = o.localPosition();
            p.y += m.movedBy;
            o.setLocalPosition(p);
        }
        it = m_moved.erase(it);
    }
}

// A group as large as the screen is a layer over the same screen, not a box of its own: what it holds
// stands among its parent's children (a heading in such a layer pushes the pictures below it in the
// parent).
void TextRoom::gather(const SceneObject& parent, float dx, float dy, Children& kids) {
    for (const auto& c : parent.children()) {
        if (!c->activeSelf()) continue;
        const Vec3 p = c->localPosition();
        if (!c->label() && !c->button() && !dragged(*c) && c->size.x >= kRefWidth && c->size.y >= kRefHeight) {
            gather(*c, dx + p.x, dy + p.y, kids);
            continue;
        }
        kids.push_back(childAt(*c, dx + p.x, dy + p.y));
    }
}

TextRoom::Child TextRoom::childAt(SceneObject& o, float x, float y) {
    return {&o, y + o.size.y / 2, y - o.size.y / 2, x - o.size.x / 2, x + o.size.x / 2, {}};
}

// Each child laid out in turn. A heading standing on a child's picture that grew pushes down what lies
// below its top, that picture among them, as if it were one of these children.
void TextRoom::layOutEach(Children& kids, double scale, TextMeasure& measure) {
    for (std::size_t i = 0, n = kids.size(); i < n; ++i) {
        kids[i].grown = layOut(*kids[i].object, scale, measure);
        const Child k = kids[i];
        const float cx = (k.left + k.right) / 2, cy = (k.top + k.bottom) / 2;
        if (k.grown.asHeading) continue;
        for (const Standing& h : k.grown.standing) {
            Child v{k.object, cy + h.top, cy + h.bottom, cx + h.left, cx + h.right, {}};
            v.grown.by = h.grew;
            v.standing = true;
            kids.push_back(v);
        }
    }
}

// Buttons of one size side by side in a row stay of one size: each grows as the tallest did, with what
// fills it. Rows of two or more such buttons standing one under the other (a grid of links) are one
// group: the rows stay of one height.
void TextRoom::evenRows(Children& kids) {
    auto sameSize = [](const Child& a, const Child& b) {
        return std::abs((a.top - a.bottom) - (b.top - b.bottom)) < 1 &&
               std::abs((a.right - a.left) - (b.right - b.left)) < 1;
    };
    auto sameRow = [](const Child& a, const Child& b) {
        return std::abs(a.top - b.top) < 1 && std::abs(a.bottom - b.bottom) < 1;
    };
    auto buttonsInRow = [&](const Child& a) {
        int n = 0;
        for (const Child& b : kids)
            if (!b.standing && b.object->button() && sameRow(a, b) && sameSize(a, b)) ++n;
        return n;
    };
    // Whether b's row stands right under a's, or over it: no more than a button's height apart, and
    // across within the span of the other row.
    auto nextRow = [&](const Child& a, const Child& b) {
        if (!sameSize(a, b) || std::abs(a.top - b.top) < 1 || buttonsInRow(a) < 2 || buttonsInRow(b) < 2) return false;
        const float height = a.top - a.bottom, gap = std::max(a.bottom - b.top, b.bottom - a.top);
        return gap <= height;
    };
    for (Child& a : kids) {
        if (a.standing || !a.object->button()) continue;
        double tallest = a.grown.by;
        for (const Child& b : kids)
            if (!b.standing && b.object->button() && sameRow(a, b)) tallest = std::max(tallest, b.grown.by);
        for (const Child& r : kids)
            if (!r.standing && r.object->button() && nextRow(a, r))
                for (const Child& b : kids)
                    if (!b.standing && b.object->button() && sameRow(r, b)) tallest = std::max(tallest, b.grown.by);
        const float by = float(tallest - a.grown.by);
        if (by <= 0.5) continue;
        SceneObject& button = *a.object;
        grow(button, by);
        for (const auto& c : button.children()) {
            moveDown(*c, -by / 2);
            if (c->size.x >= button.size.x - 1 && c->size.y >= button.size.y - by - 1) grow(*c, by);
        }
        a.grown.by = tallest;
    }
}

// A plain plate drawn behind a text, narrower than the text's box (a title's backing), keeps holding
// the text: it widens with the text's lines, keeping its margins as far as the text's box allows, and
// grows down with it.
void TextRoom::widenPlates(Children& kids, double scale, TextMeasure& measure) {
    for (std::size_t pi = 0; pi < kids.size(); ++pi) {
        Child& plate = kids[pi];
        const Image* im = plate.object->image();
        if (plate.standing || !im || !im->picture.empty() || !im->file.empty() || plate.object->button() ||
            plate.object->label() || !plate.object->children().empty())
            continue;
        for (std::size_t ti = pi + 1; ti < kids.size(); ++ti) {
            const Child& text = kids[ti];
            const TextLabel* l = text.standing ? nullptr : roomFor(*text.object);
            const float pcx = (plate.left + plate.right) / 2, pcy = (plate.top + plate.bottom) / 2;
            if (!l || std::abs(pcx - (text.left + text.right) / 2) > 1 || pcy > text.top || pcy < text.bottom ||
                plate.right - plate.left >= text.right - text.left)
                continue;
            const double box = text.right - text.left;
            const double before = measure.extentAt(*l, box, 1).width, after = measure.extentAt(*l, box, scale).width;
            const double wide = std::min(box, after + std::max(0.0, double(plate.right - plate.left) - before));
            if (wide > plate.object->size.x + 0.5) widen(*plate.object, float(wide - plate.object->size.x));
            if (text.grown.by > plate.grown.by + 0.5) {
                grow(*plate.object, float(text.grown.by - plate.grown.by));
                plate.grown.by = text.grown.by;
            }
            break;
        }
    }
}

// What stands below a grown child moves down by as much, after whatever pushed that child down.
// Children in a row (their tops level) move down together, so that the row stays a row.
void TextRoom::pushDownBelow(Children& kids) {
    std::vector<Child*> byTop;
    for (Child& k : kids) byTop.push_back(&k);
    std::stable_sort(byTop.begin(), byTop.end(), [](const Child* a, const Child* b) { return a->top > b->top; });
    for (std::size_t row = 0; row < byTop.size();) {
        std::size_t end = row + 1;
        while (end < byTop.size() && byTop[row]->top - byTop[end]->top < 1) ++end;
        double rowShift = 0;
        for (std::size_t i = row; i < end; ++i) {
            const Child& below = *byTop[i];
            for (std::size_t j = 0; j < row; ++j) {
                const Child& above = *byTop[j];
                // Below: starting under the other's middle and ending lower (boxes drawn a little
                // taller than their ink may overlap their neighbours' at the default size).
                const bool lower = below.top <= (above.top + above.bottom) / 2 && below.bottom < above.bottom;
                if (!lower || above.left >= below.right || below.left >= above.right) continue;
                rowShift = std::max(rowShift, above.shift + above.grown.by);
            }
        }
        for (std::size_t i = row; i < end; ++i) byTop[i]->shift = rowShift;
        row = end;
    }
    for (Child& k : kids)
        if (k.shift > 0.5 && !k.standing) moveDown(*k.object, float(k.shift));
}

// A box that encloses others of its siblings is drawn behind them (a dialog's card under its title and
// buttons, a toast's plate under its text): it grows with them, keeping its margin under the lowest.
void TextRoom::growEnclosures(Children& kids) {
    for (Child& back : kids) {
        float before = 0, after = 0;
        bool encloses = false;
        if (back.standing) continue;
        for (const Child& k : kids) {
            if (&k == &back || k.standing || k.top > back.top + 1 || k.bottom < back.bottom - 1 ||
                k.left < back.left - 1 || k.right > back.right + 1)
                continue;
            const float now = float(k.bottom - k.shift - k.grown.by);
            before = encloses ? std::min(before, k.bottom) : k.bottom;
            after = encloses ? std::min(after, now) : now;
            encloses = true;
        }
        const float by = encloses ? before - after - float(back.shift + back.grown.by) : 0;
        if (by <= 0.5) continue;
        grow(*back.object, by);
        for (const auto& c : back.object->children()) moveDown(*c, -by / 2);
        back.grown.by += by;
    }
}

// The rules among the children of one box, each in turn.
void TextRoom::arrangeChildren(Children& kids, double scale, TextMeasure& measure) {
    layOutEach(kids, scale, measure);
    evenRows(kids);
    widenPlates(kids, scale, measure);
    pushDownBelow(kids);
    growEnclosures(kids);
}

// A text standing on its parent's picture (a heading over the preview it names) keeps its top and its
// bottom on the picture's top: the picture, and what lies below the heading beside it, move down by as
// much as it grew past the room it had. Null when `o` is no such heading.
std::optional<TextRoom::Grown> TextRoom::growHeading(SceneObject& o, double by) {
    const SceneObject* parent = o.parent();
    if (!parent || !parent->image() || by <= 0.5) return std::nullopt;
    const Vec3 p = o.localPosition();
    const float bottom = p.y - o.size.y / 2, pictureTop = parent->size.y / 2;
    const double room = std::max(0.0f, bottom - pictureTop);
    if (bottom < pictureTop - 1 || by <= room + 0.5) return std::nullopt;
    Grown out;
    out.asHeading = Standing{p.y + o.size.y / 2, bottom, p.x - o.size.x / 2, p.x + o.size.x / 2, by - room};
    grow(o, float(by));
    moveDown(o, float(-(by - room)));
    return out;
}

// How far the children now reach past the box's bottom. A box with a picture of its own has its room
// to spare under its content; a bare group (a grid's frame) is only where its content is, and grows by
// as much as that moved down.
double TextRoom::overreach(const SceneObject& o, const Children& kids) {
    const bool screen = o.size.x >= kRefWidth && o.size.y >= kRefHeight;
    if (screen || kids.empty()) return 0;
    const bool bare = !o.image() && !o.rawImage() && !o.label() && !o.button();
    const float bottom = bare ? kids.front().bottom : -o.size.y / 2;
    float before = bottom, after = bare ? float(bottom - kids.front().shift - kids.front().grown.by) : bottom;
    for (const Child& k : kids) {
        before = std::min(before, k.bottom);
        after = std::min(after, float(k.bottom - k.shift - k.grown.by));
    }
    return before - after;
}

// Lays `o` and what is under it out at `scale`: its children by the rules above, then its own text and
// the children that now reach past its bottom.
TextRoom::Grown TextRoom::layOut(SceneObject& o, double scale, TextMeasure& measure) {
    if (!o.activeSelf() || dragged(o)) return {};
    Children kids;
    gather(o, 0, 0, kids);
    arrangeChildren(kids, scale, measure);
    double by = 0;
    if (const TextLabel* l = roomFor(o)) {
        by = std::max(0.0, measure.extentAt(*l, o.size.x, scale).height - o.size.y);
        if (std::optional<Grown> heading = growHeading(o, by)) return *heading;
    }
    Grown out;
    // Headings standing on this picture are its parent's to make room for.
    for (const Child& k : kids)
        if (k.grown.asHeading && k.object->parent() == &o) out.standing.push_back(*k.grown.asHeading);
    by = std::max(by, overreach(o, kids));
    if (by <= 0.5) return out;
    grow(o, float(by));
    // The children keep their places on the screen: the grown object's top did not move.
    for (const Child& k : kids) moveDown(*k.object, float(-by / 2));
    out.by = by;
    return out;
}

// What lies over the screens and is smaller than one (toasts and their plates) is laid out as the
// children of one box: a plate grows with the text it holds, and a toast below another grown one moves
// down under it.
void TextRoom::layOutOverlays(const std::vector<SceneObject*>& overlays, double scale, TextMeasure& measure) {
    Children kids;
    for (SceneObject* o : overlays) {
        const Vec3 p = o->localPosition();
        kids.push_back(childAt(*o, p.x, p.y));
    }
    arrangeChildren(kids, scale, measure);
}

double TextRoom::scaleOf(const SceneObject& o) const {
    const SceneObject* top = &o;
    while (top->parent() && top->parent()->parent()) top = top->parent();
    const auto it = m_screenScale.find(top);
    return it == m_screenScale.end() ? 1 : it->second;
}

// Whether anything the arrangement depends on changed since the last: the scene, what is shown, the
// scale and every shown text.
bool TextRoom::unchanged(const Scene& scene, double scale) {
    std::uint64_t key = 1469598103934665603ull;
    auto add = [&](std::uint64_t v) { key ^= v + 0x9E3779B97F4A7C15ull + (key << 6) + (key >> 2); };
    add(std::uint64_t(reinterpret_cast<std::uintptr_t>(&scene)));
    add(SceneObject::activeChanges());
    std::uint64_t bits = 0;
    std::memcpy(&bits, &scale, sizeof bits);
    add(bits);
    forEachShown(scene, [&](SceneObject& o, const SceneRect&) {
        if (const TextLabel* l = o.label()) add(std::uint64_t(reinterpret_cast<std::uintptr_t>(l))), add(l->revision());
    });
    if (key == m_key && m_scene == &scene) return true;
    m_key = key;
    return false;
}

// Puts back what the last arrangement moved, of this scene only, should a new scene have taken the
// old one's place.
void TextRoom::forget(const Scene& scene) {
    if (m_scene != &scene) m_moved.clear();  // the objects it moved went with the old scene
    std::unordered_set<const SceneObject*> present;
    scene.forEachObject([&](SceneObject& o) { present.insert(&o); });
    for (auto it = m_moved.begin(); it != m_moved.end();)
        it = present.count(it->first) ? std::next(it) : m_moved.erase(it);
    m_scene = &scene;
    putBack([](const SceneObject&) { return true; });
    m_screenScale.clear();
    // Worked out anew; a screen that no longer overflows cannot scroll.
    for (const auto& root : scene.roots())
        for (const auto& top : root->children()) top->scrollRange = 0;
}

namespace {

// How far the texts and controls under `tops` reach past the room they had at the default layout
// (`bottoms`, where each ended), measured from the screens' tops whatever the user scrolled to (the
// scroll is the input router's; a range that shrank holds it back when it is drawn).
std::map<const SceneObject*, double> bottomsUnder(const Scene& scene, const std::vector<SceneObject*>& tops) {
    std::map<const SceneObject*, double> bottoms;
    auto reach = [&](SceneObject& o, const SceneRect& r) {
        if (!o.button() && !roomFor(o)) return;
        if (std::any_of(tops.begin(), tops.end(), [&](const SceneObject* t) { return under(o, *t); }))
            bottoms[&o] = r.bottom();
    };
    forEachShown(scene, reach, false);
    return bottoms;
}

double overflowOf(const Scene& scene, const std::map<const SceneObject*, double>& bottoms, double reachableBottom) {
    double most = 0;
    auto look = [&](SceneObject& o, const SceneRect& r) {
        const auto it = bottoms.find(&o);
        if (it != bottoms.end()) most = std::max(most, r.bottom() - std::max(reachableBottom, it->second));
    };
    forEachShown(scene, look, false);
    return most;
}

}  // namespace

void TextRoom::arrangeRoot(const Scene& scene, const SceneObject& root, double scale, double reachableBottom,
                           TextMeasure& measure) {
    std::vector<SceneObject*> overlays;
    for (const auto& top : root.children()) {
        if (!top->activeInHierarchy()) continue;
        m_screenScale[top.get()] = 1;
        if (top->size.x < kRefWidth || top->size.y < kRefHeight) {
            overlays.push_back(top.get());
            continue;
        }
        // A screen takes the whole scale and scrolls where its content grows past the banner.
        const auto bottoms = bottomsUnder(scene, {top.get()});
        m_screenScale[top.get()] = scale;
        layOut(*top, scale, measure);
        const double over = overflowOf(scene, bottoms, reachableBottom);
        top->scrollRange = over > 1 ? float(over + kScrollMargin) : 0;
    }
    if (overlays.empty()) return;
    // What is smaller than a screen and would not fit gets the next smaller step of the text.
    const auto bottoms = bottomsUnder(scene, overlays);
    auto isOverlay = [&](const SceneObject& o) {
        return std::any_of(overlays.begin(), overlays.end(), [&](const SceneObject* t) { return under(o, *t); });
    };
    for (double s = scale; s > 1; s = s * 0.9 < 1 ? 1 : s * 0.9) {
        for (SceneObject* o : overlays) m_screenScale[o] = s;
        layOutOverlays(overlays, s, measure);
        if (overflowOf(scene, bottoms, reachableBottom) <= 1) break;
        for (SceneObject* o : overlays) m_screenScale[o] = 1;
        putBack(isOverlay);
    }
}

void TextRoom::arrange(const Scene& scene, double scale, double reachableBottom, TextMeasure& measure) {
    if (unchanged(scene, scale)) return;
    forget(scene);
    if (scale <= 1) return;  // nothing scrolls: the screens' ranges are 0
    for (const auto& root : scene.roots())
        if (root->activeInHierarchy()) arrangeRoot(scene, *root, scale, reachableBottom, measure);
}

}  // namespace engine
