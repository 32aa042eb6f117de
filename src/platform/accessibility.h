#pragma once
// What the system's accessibility services (a screen reader, switch access) are told about the app.
// The app draws its own scenes, so the engine describes what is shown as a tree of elements, one per
// scene object a user can read or act on, and says when something worth hearing appears. The
// platform puts the tree before its services and hands their requests back: a phone build fills a
// virtual view hierarchy with it (or a list of accessibility elements), the desktop its toolkit's
// accessibility interfaces. The app's code is the same on every platform.
#include <cstdint>
#include <string>
#include <vector>

enum class AccessibleRole {
    Button,        // takes a press
    Text,          // a text to read
    Picture,       // a picture with a short description
    Dialog,        // a layer over its screen; while one is open nothing else is reachable
    List,          // a panel that scrolls
    Notification,  // a toast, an outcome card: announced when it appears or its text changes
};

// Where an element lies on the reference screen (1080x1920, origin top-left, y down).
struct AccessibleRect {
    float x = 0, y = 0, width = 0, height = 0;
};

struct AccessibleElement {
    std::uint64_t id = 0;  // the same for the same scene object as long as its scene lasts
    int parent = -1;       // index into the elements, -1 for an element directly under the app's window
    std::vector<int> children;
    AccessibleRole role = AccessibleRole::Text;
    // What is read, in the display language: the text on screen, a picture's description. Without the
    // invisible marks that hold a name apart in right-to-left words (bidi isolates and embeddings): a
    // braille display would show them.
    std::string name;
    std::string description;  // a second line (a locked entry's "Locked")
    AccessibleRect bounds;
    bool focused = false;      // has the keyboard focus
    bool locked = false;       // an entry that needs an unlock first
    bool selected = false;     // the one picked of a row (a rating's stars); announced when it becomes so
    bool unavailable = false;  // shown but not taking presses now
    bool rightToLeft = false;  // the name reads from right to left (Arabic)
    bool offScreen = false;    // scrolled out of sight on a screen that scrolls; focusing it brings it back
    bool scrolls = false;      // a panel or dialog taller than the screen: it takes scroll actions
};

// What the engine offers the platform: the elements as of the last frame that changed them, in
// reading order (parents before their children).
class AccessibleTree {
public:
    virtual ~AccessibleTree() = default;
    virtual const std::vector<AccessibleElement>& elements() const = 0;
    // Index of the element with that id, or -1.
    virtual int indexOf(std::uint64_t id) const = 0;
    // BCP 47 code of the language the names are in ("en", "ru", "ar").
    virtual std::string language() const = 0;
    // The element's action, as a tap would do it; false when it is gone, not a button or not reachable.
    virtual bool press(std::uint64_t id) = 0;
    // Moves the keyboard focus onto a button, or brings a text scrolled out of sight into view (a
    // reader's focus on it); false when it cannot.
    virtual bool focus(std::uint64_t id) = 0;
    // Scrolls an element that scrolls by most of what shows, down (`forward`) or up; false when it
    // does not scroll or is already at that end.
    virtual bool scroll(std::uint64_t id, bool forward) = 0;
};

// What the platform implements, called on the main thread after the frame that caused it.
class AccessibilityBridge {
public:
    virtual ~AccessibilityBridge() = default;
    // Elements came, went, moved or changed their name or state.
    virtual void treeChanged() = 0;
    // The keyboard focus moved to this element (Tab, a tap, a change of screen).
    virtual void focusMoved(std::uint64_t id) = 0;
    // Something appeared that is to be said at once: a toast, an import outcome, the unlock
    // confirmation, the title of a screen just opened. `id` is the element it came from (0: none).
    virtual void announce(const std::string& text, std::uint64_t id) = 0;
};
