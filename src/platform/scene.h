#pragma once
// Scene objects and the parts they may carry. The engine owns them; components hold plain pointers
// that stay valid for the life of the scene.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "types.h"

class SceneObject;
class Component;

class Part {
public:
    explicit Part(SceneObject* owner) : m_object(owner) {}
    virtual ~Part() = default;
    SceneObject* object() const { return m_object; }

private:
    SceneObject* m_object;
};

enum class TextAlign { Left, Center, Right };

class TextLabel : public Part {
public:
    using Part::Part;
    const std::string& text() const { return m_text; }
    void setText(std::string text);
    Color color() const { return m_color; }
    void setColor(Color c) { m_color = c; }

    float fontSize = 40;
    TextAlign align = TextAlign::Center;
    bool wrap = true;
    bool bold = false;
    bool scrolls = false;  // a label taller than its rect scrolls by drag
    float scrollOffset = 0;
    std::uint64_t revision() const { return m_revision; }

private:
    std::string m_text;
    Color m_color{0, 0, 0, 1};
    std::uint64_t m_revision = 0;
};

enum class FillMethod { Horizontal, Vertical };

// A picture that is a skin sheet of the game (64x64, or 64x32 of old) can be drawn as the character
// it dresses, seen from the front or from behind, its outer layer over the inner one.
enum class CharacterView { None, Front, Back };

class Image : public Part {
public:
    using Part::Part;
    float fillAmount() const { return m_fill; }
    void setFillAmount(float f) { m_fill = f < 0 ? 0 : (f > 1 ? 1 : f); }
    Color color() const { return m_color; }
    void setColor(Color c) { m_color = c; }

    std::string picture;  // asset path, empty for a plain coloured panel
    // A picture from outside the assets by its full path (a world's icon in the game folder), drawn
    // instead of `picture`; set by components, never by a scene file. A PNG or a JPEG.
    std::string file;
    FillMethod fillMethod = FillMethod::Horizontal;
    float cornerRadius = 0;
    CharacterView character = CharacterView::None;
    // What a screen reader says for the picture, in the display language; empty for a decoration.
    std::string description;

private:
    float m_fill = 1;
    Color m_color{1, 1, 1, 1};
};

class RawImage : public Part {
public:
    using Part::Part;
    Color color() const { return m_color; }
    void setColor(Color c) { m_color = c; }
    std::string picture;

private:
    Color m_color{1, 1, 1, 1};
};

// One call of an event list: an operation of a component with its bound argument.
struct EventCall {
    Component* target = nullptr;
    std::string op;
    enum class Arg { None, Int, Text, Object } arg = Arg::None;
    long long intArg = 0;
    std::string textArg;
    SceneObject* objectArg = nullptr;
};

class EventList {
public:
    void invoke() const;  // runs every call in order
    std::vector<EventCall> calls;
};

class Button : public Part {
public:
    using Part::Part;
    EventList onClick;
    bool pressed = false;  // drawing feedback only
    // What a screen reader says of its state: it opens an unlock first; the word for that in the
    // display language.
    bool locked = false;
    std::string lockedText;
    // One of a row the user picks from (a rating's stars): the one picked, and the word a screen
    // reader says for that in the display language ("picked"), set by the component.
    bool selected = false;
    std::string selectedText;
    // What a screen reader calls it when its own texts would not say it (a close button drawn as
    // "X"); empty to be named by its texts. The scene gives it in English; the texts table
    // translates it as it does the labels.
    std::string name;
};

class SceneObject {
public:
    SceneObject(std::string name, SceneObject* parent);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return m_name; }
    std::string path() const;  // names from the scene root, joined with '/'
    SceneObject* parent() const { return m_parent; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return m_children; }

    bool activeSelf() const { return m_active; }
    bool activeInHierarchy() const;
    // Shows or hides the object; components of objects that become active in the hierarchy get
    // onActivated().
    void setActive(bool active);
    // Counts every change of any object's own flag, so that a check of who is shown can be skipped
    // while nothing changed.
    static std::uint64_t activeChanges() { return s_activeChanges; }

    Vec3 localPosition() const { return m_position; }
    void setLocalPosition(Vec3 p) { m_position = p; }
    Vec2 size{100, 100};
    // Lays this object and everything under it out from right to left: positions mirrored about
    // the parent's centre, left and right alignment swapped, horizontal bars filled from the right.
    bool rightToLeft = false;
    // Its texts are said aloud when it appears or they change (a toast, an outcome card).
    bool announces = false;
    // A screen taller than the display (its texts grown at a large system text size) scrolls: what it
    // holds is drawn `scrolled` units higher, from 0 up to `scrollRange`. Its backdrops, pictures as
    // large as the screen with nothing on them, stay where they are.
    float scrolled = 0;
    float scrollRange = 0;
    // How far this object is drawn moved up the screen by its parent's scrolling.
    float scrollShift() const {
        if (!m_parent || m_parent->scrolled == 0) return 0;
        const bool backdrop = size.x >= 1080 && size.y >= 1920 && m_children.empty() && !m_label && !m_button;
        return backdrop ? 0 : m_parent->scrolled;
    }
    bool laysOutRightToLeft() const {
        for (const SceneObject* o = this; o; o = o->parent())
            if (o->rightToLeft) return true;
        return false;
    }

    TextLabel* label() const { return m_label.get(); }
    Image* image() const { return m_image.get(); }
    RawImage* rawImage() const { return m_rawImage.get(); }
    Button* button() const { return m_button.get(); }
    const std::vector<Component*>& components() const { return m_components; }

    // Engine side: building the object.
    SceneObject* addChild(std::string name);
    TextLabel& addLabel();
    Image& addImage();
    RawImage& addRawImage();
    Button& addButton();
    void attach(Component* c) { m_components.push_back(c); }
    void setActiveQuiet(bool active) {
        if (m_active != active) ++s_activeChanges;
        m_active = active;
    }
    struct Hooks {
        virtual void activated(SceneObject& root) = 0;  // root became active in the hierarchy
        virtual ~Hooks() = default;
    };
    void setHooks(Hooks* h) { m_hooks = h; }

private:
    std::string m_name;
    SceneObject* m_parent;
    std::vector<std::unique_ptr<SceneObject>> m_children;
    bool m_active = true;
    Vec3 m_position;
    std::unique_ptr<TextLabel> m_label;
    std::unique_ptr<Image> m_image;
    std::unique_ptr<RawImage> m_rawImage;
    std::unique_ptr<Button> m_button;
    std::vector<Component*> m_components;
    Hooks* m_hooks = nullptr;  // set on the root; children ask their root
    static inline std::uint64_t s_activeChanges = 0;
};

// Shows or hides a scene reference that may be unset; for a part, the object that carries it.
inline void setShown(SceneObject* o, bool shown) {
    if (o) o->setActive(shown);
}
inline void setShown(const Part* p, bool shown) {
    if (p) p->object()->setActive(shown);
}
