#pragma once
// The accessible tree of the engine's current scene: one element per shown scene object a user can
// read or act on, rebuilt after a frame that changed what is shown, and what is to be announced.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "../platform/accessibility.h"
#include "engine.h"

namespace engine {

class AccessibleScene final : public AccessibleTree {
public:
    explicit AccessibleScene(Engine& engine);

    // Where the tree goes; null for none (the tree is still kept, for tests).
    void setBridge(AccessibilityBridge* bridge) { m_bridge = bridge; }
    // How a focus request reaches the host's keyboard focus; false when it cannot.
    void setFocusHandler(std::function<bool(const SceneObject&)> f) { m_focusHandler = std::move(f); }
    // How the host scrolls: an object into view (a text a reader's focus moved onto), and a screen by a
    // page (`forward`: down); each false when nothing moved.
    void setScrollHandlers(std::function<bool(const SceneObject&)> show, std::function<bool(SceneObject&, bool)> page) {
        m_showHandler = std::move(show);
        m_pageHandler = std::move(page);
    }

    // Something of the platform's own over the whole scene (a full-screen ad): while it is set, the
    // tree is that alone, a dialog with its one control.
    struct Cover {
        std::string title, control;
        bool ready = false;           // the control takes a press now
        std::function<void()> press;  // what its action does
        std::string readyNote;        // said when it becomes ready ("Close can now be pressed")
    };
    void setCover(std::optional<Cover> cover) { m_cover = std::move(cover); }

    // Rebuilds the elements from the current scene and `focused` (the keyboard focus, or null) and
    // tells the bridge what changed: the tree, the focus, and every announcing object that appeared
    // or changed its texts, and the engine's notice. Cheap when nothing changed.
    void update(const SceneObject* focused);

    // AccessibleTree
    const std::vector<AccessibleElement>& elements() const override { return m_elements; }
    int indexOf(std::uint64_t id) const override;
    std::string language() const override { return m_engine.language(); }
    bool press(std::uint64_t id) override;
    bool focus(std::uint64_t id) override;
    bool scroll(std::uint64_t id, bool forward) override;

    // The element of a scene object, or 0 when it has none.
    std::uint64_t idOf(const SceneObject& o) const;
    // The scene object behind an element, or null.
    SceneObject* objectOf(std::uint64_t id) const;
    // Everything announced so far, oldest first (the runner's checks).
    const std::vector<std::string>& announcements() const { return m_announced; }
    // The first element of that name (after trimming), or null.
    const AccessibleElement* find(const std::string& name) const;

    // The words a screen reader says for an object's texts: every shown label under it in scene
    // order, joined by ". ", without the bold marks.
    static std::string textsOf(const SceneObject& o);
    // A button drawn exactly over another of its parent's (a lit star over its unlit one) stands for
    // both: the one beneath is neither in the tree nor on Tab's way.
    static bool coveredByTwin(const SceneObject& button);
    // A text without the bidi isolates, embeddings and marks that hold its parts apart.
    static std::string withoutBidiMarks(const std::string& text);

private:
    void rebuild(const SceneObject* focused);
    void announce(const std::string& text, std::uint64_t id);

    Engine& m_engine;
    AccessibilityBridge* m_bridge = nullptr;
    std::function<bool(const SceneObject&)> m_focusHandler, m_showHandler;
    std::function<bool(SceneObject&, bool)> m_pageHandler;
    std::vector<AccessibleElement> m_elements;
    std::vector<SceneObject*> m_objects;  // parallel to m_elements
    std::unordered_map<std::uint64_t, int> m_index;
    const Scene* m_scene = nullptr;
    std::uint64_t m_fingerprint = 0;
    std::uint64_t m_focusedId = 0;
    std::string m_screen;                                   // the shown screens and dialog, to tell a change
    std::unordered_map<std::uint64_t, std::string> m_said;  // announcing objects shown, with what was said
    std::vector<std::string> m_announced;
    std::optional<Cover> m_cover;
    bool m_coverReady = false;  // the cover's control was ready at the last update
};

}  // namespace engine
