#include "accessible_scene.h"

#include <algorithm>
#include <cmath>

#include "../platform/registry.h"
#include "../platform/text_forms.h"
#include "scene_space.h"

namespace engine {

namespace {

constexpr std::uint64_t kCoverId = 0x636F766572ull;  // the cover's dialog; its control is the next id

std::uint64_t idOf(const Scene& scene, const SceneObject& o) {
    // FNV-1a over the scene's number and the object's path: the same object keeps its id while its
    // scene lasts, and a reloaded scene gives its objects the same ids again.
    std::uint64_t h = 1469598103934665603ull ^ std::uint64_t(scene.index() + 1);
    for (unsigned char c : o.path()) h = (h ^ c) * 1099511628211ull;
    return h ? h : 1;
}

bool hasArabic(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0xD8 && c <= 0xDB) return true;
    return false;
}

std::string withoutMarks(const std::string& text) {
    // What the label shows: a name from outside that holds "<b>" reads as written.
    const std::string out = withoutMarkup(text, ' ');
    // Trim and fold runs of spaces.
    std::string folded;
    for (char c : out) {
        if (c == ' ' && (folded.empty() || folded.back() == ' ')) continue;
        folded.push_back(c);
    }
    while (!folded.empty() && folded.back() == ' ') folded.pop_back();
    return folded;
}

// U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069.
bool isBidiMark(const std::string& t, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(t[i + k]); };
    if (i + 1 < t.size() && b(0) == 0xD8 && b(1) == 0x9C) return true;
    if (i + 2 >= t.size() || b(0) != 0xE2) return false;
    if (b(1) == 0x80) return b(2) == 0x8E || b(2) == 0x8F || (b(2) >= 0xAA && b(2) <= 0xAE);
    return b(1) == 0x81 && b(2) >= 0xA6 && b(2) <= 0xA9;
}

bool readable(const TextLabel& l) {
    return l.color().a > 0.05f && !withoutMarks(l.text()).empty();
}

bool takesDrag(const SceneObject& o) {
    if (o.label() && o.label()->scrolls) return true;
    for (Component* c : o.components()) {
        const TypeDesc* d = Registry::instance().find(c->typeName());
        if (d && d->wantsDrag) return true;
    }
    return false;
}

void collectTexts(const SceneObject& o, std::vector<std::string>& out, bool skipButtons = false) {
    if (!o.activeSelf() || (skipButtons && o.button())) return;
    if (const TextLabel* l = o.label(); l && readable(*l))
        out.push_back(withoutMarks(l->text()));
    else if (const Image* im = o.image(); im && !im->description.empty())
        out.push_back(im->description);
    for (const auto& c : o.children()) collectTexts(*c, out, skipButtons);
}

// What a dialog or card says when it appears: its texts, its buttons left out.
std::string spokenContent(const SceneObject& o) {
    std::vector<std::string> texts;
    collectTexts(o, texts, true);
    std::string out;
    for (const std::string& t : texts) out += (out.empty() ? "" : ". ") + t;
    return out;
}

struct Walker {
    const Scene& scene;
    std::vector<AccessibleElement>& elements;
    std::vector<SceneObject*>& objects;
    const SceneObject* focused;
    const SceneObject* dialog;  // the open dialog, the only part reachable; null when none is open

    int add(SceneObject& o, int parent, AccessibleRole role, std::string name, float cx, float cy) {
        AccessibleElement e;
        e.id = idOf(scene, o);
        e.parent = parent;
        e.role = role;
        e.name = AccessibleScene::withoutBidiMarks(name);
        e.bounds = {cx - o.size.x / 2, cy - o.size.y / 2, o.size.x, o.size.y};
        e.focused = &o == focused;
        e.offScreen = e.bounds.y + e.bounds.height <= 0 || e.bounds.y >= kRefHeight;
        e.rightToLeft = hasArabic(e.name);
        const int index = int(elements.size());
        elements.push_back(std::move(e));
        objects.push_back(&o);
        if (parent >= 0) elements[std::size_t(parent)].children.push_back(index);
        return index;
    }

    // One element per object worth reading, placed by the scene's one placement walk.
    std::vector<int> parents;  // the element each entered object's children hang under

    bool enter(SceneObject& o, const SceneRect& r) {
        const int parent = parents.back();
        parents.push_back(parent);
        // Whatever lies entirely off the screen is not shown, unless its screen scrolls it into view.
        const SceneObject* screen = screenOf(o);
        const double above = screen ? shownScroll(*screen) : 0;
        const double below = screen ? screen->scrollRange - above : 0;
        if (r.right() <= 0 || r.left() >= kRefWidth || r.bottom() <= -above || r.top() >= kRefHeight + below)
            if (o.children().empty()) return false;
        const float cx = float(r.center().x), cy = float(r.center().y);
        int here = parent;
        bool descend = true;
        const bool isDialog = &o == dialog || std::any_of(scene.dialogs().begin(), scene.dialogs().end(),
                                                          [&](const DialogLayer& d) { return d.layer == &o; });
        if (o.button() && AccessibleScene::coveredByTwin(o)) {
            return false;  // the button drawn over it stands for it
        } else if (o.button()) {
            here = add(o, parent, AccessibleRole::Button,
                       o.button()->name.empty() ? AccessibleScene::textsOf(o) : withoutMarks(o.button()->name), cx, cy);
            if (o.button()->locked) {
                elements[std::size_t(here)].locked = true;
                elements[std::size_t(here)].description = o.button()->lockedText;
            }
            if (o.button()->selected) {
                elements[std::size_t(here)].selected = true;
                elements[std::size_t(here)].description = o.button()->selectedText;
            }
            descend = false;
        } else if (isDialog || o.announces) {
            here = add(o, parent, isDialog ? AccessibleRole::Dialog : AccessibleRole::Notification,
                       AccessibleScene::textsOf(o), cx, cy);
            if (isDialog) {
                // A dialog is named by its first text; its texts and buttons are its children.
                std::vector<std::string> texts;
                collectTexts(o, texts);
                elements[std::size_t(here)].name =
                    texts.empty() ? std::string() : AccessibleScene::withoutBidiMarks(texts.front());
                elements[std::size_t(here)].scrolls = screen && screen->scrollRange > 0;
            }
        } else if (&o == screen && o.scrollRange > 0) {
            // A screen grown taller than the display: a list a reader can scroll, holding what it shows.
            here = add(o, parent, AccessibleRole::List, std::string(), cx, cy);
            elements[std::size_t(here)].scrolls = true;
        } else if (const TextLabel* l = o.label(); l && readable(*l)) {
            // A text that scrolls is still one text: a screen reader reads it whole.
            here = add(o, parent, AccessibleRole::Text, withoutMarks(l->text()), cx, cy);
        } else if (const Image* im = o.image(); im && !im->description.empty()) {
            here = add(o, parent, AccessibleRole::Picture, im->description, cx, cy);
        } else if (takesDrag(o) && !o.children().empty()) {
            here = add(o, parent, AccessibleRole::List, std::string(), cx, cy);
        }
        parents.back() = here;
        return descend;
    }
    void leave(SceneObject&) { parents.pop_back(); }
    void walk(SceneObject& o) {
        parents = {-1};
        auto in = [this](SceneObject& x, const SceneRect& r) { return enter(x, r); };
        auto out = [this](SceneObject& x) { leave(x); };
        walkShownFrom(o, in, out);
    }
};

bool sameTree(const std::vector<AccessibleElement>& a, const std::vector<AccessibleElement>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const AccessibleElement &x = a[i], &y = b[i];
        if (x.id != y.id || x.parent != y.parent || x.role != y.role || x.name != y.name ||
            x.description != y.description || x.focused != y.focused || x.locked != y.locked ||
            x.selected != y.selected || x.unavailable != y.unavailable || x.offScreen != y.offScreen ||
            x.scrolls != y.scrolls || x.bounds.x != y.bounds.x || x.bounds.y != y.bounds.y ||
            x.bounds.width != y.bounds.width || x.bounds.height != y.bounds.height)
            return false;
    }
    return true;
}

}  // namespace

std::string AccessibleScene::withoutBidiMarks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (isBidiMark(text, i)) {
            i += static_cast<unsigned char>(text[i]) == 0xD8 ? 2 : 3;
            continue;
        }
        out.push_back(text[i++]);
    }
    return out;
}

bool AccessibleScene::coveredByTwin(const SceneObject& o) {
    const SceneObject* parent = o.parent();
    if (!parent || !o.button()) return false;
    bool after = false;
    for (const auto& c : parent->children()) {
        if (c.get() == &o) {
            after = true;
            continue;
        }
        if (after && c->activeSelf() && c->button() && c->localPosition().x == o.localPosition().x &&
            c->localPosition().y == o.localPosition().y && c->size.x == o.size.x && c->size.y == o.size.y)
            return true;
    }
    return false;
}

std::string AccessibleScene::textsOf(const SceneObject& o) {
    std::vector<std::string> texts;
    collectTexts(o, texts);
    std::string out;
    for (const std::string& t : texts) {
        if (!out.empty()) out += ". ";
        out += t;
    }
    return out;
}

AccessibleScene::AccessibleScene(Engine& engine) : m_engine(engine) {}

int AccessibleScene::indexOf(std::uint64_t id) const {
    const auto it = m_index.find(id);
    return it == m_index.end() ? -1 : it->second;
}

std::uint64_t AccessibleScene::idOf(const SceneObject& o) const {
    if (!m_scene || m_engine.scene() != m_scene) return 0;
    const std::uint64_t id = engine::idOf(*m_scene, o);
    return indexOf(id) >= 0 ? id : 0;
}

SceneObject* AccessibleScene::objectOf(std::uint64_t id) const {
    const int i = indexOf(id);
    return i < 0 || m_engine.scene() != m_scene ? nullptr : m_objects[std::size_t(i)];
}

const AccessibleElement* AccessibleScene::find(const std::string& name) const {
    const std::string wanted = withoutMarks(name);
    for (const AccessibleElement& e : m_elements)
        if (e.name == wanted) return &e;
    return nullptr;
}

bool AccessibleScene::press(std::uint64_t id) {
    if (m_cover && id == kCoverId + 1) {
        if (!m_cover->ready || !m_cover->press) return false;
        m_cover->press();
        return true;
    }
    SceneObject* o = objectOf(id);
    if (!o || !o->button()) return false;
    // As a tap: the press goes through the input step of the next frame, and only if the button is
    // still shown and reachable then.
    const Scene* scene = m_scene;
    const std::string path = o->path();
    Engine& e = m_engine;
    e.queueInput([&e, scene, path] {
        if (e.scene() != scene) return;
        SceneObject* b = scene->find(path);
        if (!b || !b->button() || !b->activeInHierarchy() || !scene->inTopLayer(*b)) return;
        e.setPointerDown();
        e.clickButton(*b->button());
    });
    return true;
}

bool AccessibleScene::focus(std::uint64_t id) {
    SceneObject* o = objectOf(id);
    if (!o) return false;
    if (o->button()) return m_focusHandler && m_focusHandler(*o);
    return m_showHandler && m_showHandler(*o);
}

bool AccessibleScene::scroll(std::uint64_t id, bool forward) {
    const int i = indexOf(id);
    SceneObject* o = objectOf(id);
    if (!o || !m_elements[std::size_t(i)].scrolls || !m_pageHandler) return false;
    SceneObject* screen = screenOf(*o);
    return screen && m_pageHandler(*screen, forward);
}

void AccessibleScene::announce(const std::string& raw, std::uint64_t id) {
    const std::string text = withoutBidiMarks(raw);
    if (text.empty()) return;
    m_announced.push_back(text);
    m_engine.recordEvent("announce " + text);
    if (m_bridge) m_bridge->announce(text, id);
}

void AccessibleScene::rebuild(const SceneObject* focused) {
    m_elements.clear();
    m_objects.clear();
    m_index.clear();
    m_scene = m_engine.scene();
    if (m_cover) {
        AccessibleElement d;
        d.id = kCoverId;
        d.role = AccessibleRole::Dialog;
        d.name = m_cover->title;
        d.bounds = {0, 0, float(kRefWidth), float(kRefHeight)};
        d.children = {1};
        AccessibleElement b;
        b.id = kCoverId + 1;
        b.parent = 0;
        b.role = AccessibleRole::Button;
        b.name = m_cover->control;
        b.unavailable = !m_cover->ready;
        b.focused = true;  // the one control, which Enter and Escape reach: a screen reader starts there
        b.bounds = {float(kRefWidth) - 200, 40, 160, 160};
        m_elements = {d, b};
        m_objects = {nullptr, nullptr};
        m_index = {{d.id, 0}, {b.id, 1}};
        return;
    }
    if (!m_scene) return;
    const DialogLayer* top = m_scene->topDialog();
    Walker w{*m_scene, m_elements, m_objects, focused, top ? top->layer : nullptr, {}};
    if (top) {
        // Only the open dialog is reachable, as for keys and touch: it is the tree's one branch.
        w.walk(*top->layer);
    } else {
        for (const auto& root : m_scene->roots()) w.walk(*root);
    }
    // The engine's notice is a toast over whatever is shown.
    if (const std::string* notice = m_engine.notice()) {
        AccessibleElement e;
        e.id = 0x6E6F74696365ull;  // stands for no scene object
        e.role = AccessibleRole::Notification;
        e.name = withoutBidiMarks(withoutMarks(*notice));
        e.bounds = {70, 150, float(kRefWidth) - 140, 190};  // as drawn at the default text size
        e.rightToLeft = hasArabic(e.name);
        m_elements.push_back(std::move(e));
        m_objects.push_back(nullptr);
    }
    for (std::size_t i = 0; i < m_elements.size(); ++i) m_index[m_elements[i].id] = int(i);
}

void AccessibleScene::update(const SceneObject* focused) {
    std::vector<AccessibleElement> before = std::move(m_elements);
    const std::uint64_t focusBefore = m_focusedId;
    rebuild(focused);
    // The cover's control that has just become ready: said, as its countdown ends in silence.
    const bool coverReady = m_cover && m_cover->ready;
    if (coverReady && !m_coverReady && m_cover) announce(m_cover->readyNote, kCoverId + 1);
    m_coverReady = coverReady;
    const bool changed = !sameTree(before, m_elements);
    if (changed && m_bridge) m_bridge->treeChanged();

    // The screen: the top-level panels shown and the open dialog. A new one is announced by its
    // first text, its title.
    std::string screen;
    if (m_scene) {
        screen = std::to_string(m_scene->index());
        if (const DialogLayer* d = m_scene->topDialog())
            screen += "|" + d->layer->path();
        else
            for (const auto& root : m_scene->roots())
                for (const auto& c : root->children())
                    if (c->activeSelf() && !c->announces && !c->children().empty()) screen += "|" + c->name();
    }
    // Under a cover the screen behind waits: its title is said once the cover has gone.
    const bool newScreen = !m_cover && screen != m_screen;
    if (!m_cover) m_screen = screen;

    m_focusedId = 0;
    for (const AccessibleElement& e : m_elements)
        if (e.focused) m_focusedId = e.id;
    if (m_focusedId != focusBefore && m_focusedId && m_bridge) m_bridge->focusMoved(m_focusedId);

    if (newScreen && !m_cover && !m_elements.empty() && m_scene && !m_scene->topDialog()) {
        // The first text of a screen is its title, said before what the screen announces of its own.
        for (const AccessibleElement& e : m_elements)
            if (e.role == AccessibleRole::Text) {
                announce(e.name, e.id);
                break;
            }
    }
    // Announcing objects: said when they appear and whenever their texts change while shown.
    std::unordered_map<std::uint64_t, std::string> said;
    for (const AccessibleElement& e : m_elements) {
        if (e.role != AccessibleRole::Notification && e.role != AccessibleRole::Dialog) continue;
        const SceneObject* o = m_objects[std::size_t(indexOf(e.id))];
        const std::string text = e.role == AccessibleRole::Dialog && o ? spokenContent(*o) : e.name;
        const auto it = m_said.find(e.id);
        const bool announces = e.role == AccessibleRole::Notification || (o && o->announces);
        if (announces && (it == m_said.end() || it->second != text)) announce(text, e.id);
        said[e.id] = text;
    }
    // The one of a row just picked (a star): said with its state, as a phone's reader says "selected".
    for (const AccessibleElement& e : m_elements) {
        if (!e.selected) continue;
        const bool was = std::any_of(before.begin(), before.end(),
                                     [&](const AccessibleElement& b) { return b.selected && b.name == e.name; });
        if (!was) announce(e.description.empty() ? e.name : e.name + " " + e.description, e.id);
    }
    m_said = std::move(said);
}

}  // namespace engine
