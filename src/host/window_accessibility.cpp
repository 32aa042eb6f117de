#include "host/window_accessibility.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QGuiApplication>
#include <QTimer>
#include <unordered_map>

namespace host {

namespace {

QAccessible::Role toolkitRole(AccessibleRole r) {
    switch (r) {
        case AccessibleRole::Button:
            return QAccessible::Button;
        case AccessibleRole::Text:
            return QAccessible::StaticText;
        case AccessibleRole::Picture:
            return QAccessible::Graphic;
        case AccessibleRole::Dialog:
            return QAccessible::Dialog;
        case AccessibleRole::List:
            return QAccessible::List;
        case AccessibleRole::Notification:
            return QAccessible::Notification;
    }
    return QAccessible::NoRole;
}

}  // namespace

struct WindowAccessibility::Impl {
    QWindow& window;
    engine::AccessibleScene& tree;
    std::function<QRectF(QRectF)> sceneToWindow;
    std::unordered_map<std::uint64_t, QAccessible::Id> registered;  // element id -> the toolkit's id
    std::unordered_map<std::uint64_t, std::string> names;           // as last told
    std::unordered_map<std::uint64_t, unsigned> states;             // unavailable, locked, off screen, as last told
    // What is said that has no notification of its own (a screen's title, a star picked, an ad's
    // Close becoming ready): a notification of the window's, the last said, which a screen reader
    // speaks when it shows (Orca speaks a notification that shows, not a text or a dialog).
    QString announced;
    QAccessible::Id announcer = 0;
    QAccessibleInterface* announcerInterface();
    // What one frame said, told at once when the frame is over: a screen reader reads the
    // announcer's name when the event reaches it, so two names in one frame would be heard as one.
    QStringList pending;
    std::unique_ptr<QTimer> flush;
    void tell();

    QAccessibleInterface* windowInterface() const { return QAccessible::queryAccessibleInterface(&window); }
    QAccessibleInterface* interfaceFor(std::uint64_t id);
    const AccessibleElement* element(std::uint64_t id) const {
        const int i = tree.indexOf(id);
        return i < 0 ? nullptr : &tree.elements()[std::size_t(i)];
    }
    // The elements under `parent` (-1: directly under the window).
    std::vector<int> childrenOf(int parent) const {
        if (parent >= 0) return tree.elements()[std::size_t(parent)].children;
        std::vector<int> top;
        for (std::size_t i = 0; i < tree.elements().size(); ++i)
            if (tree.elements()[i].parent < 0) top.push_back(int(i));
        return top;
    }
    QRect screenRect(const AccessibleRect& b) const {
        const QRectF local = sceneToWindow(QRectF(b.x, b.y, b.width, b.height));
        return QRect(window.mapToGlobal(local.topLeft().toPoint()), local.size().toSize());
    }
    QAccessibleInterface* childAt(int parent, int x, int y) {
        // The deepest element under the point, the last drawn first.
        const std::vector<int> kids = childrenOf(parent);
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            const AccessibleElement& e = tree.elements()[std::size_t(*it)];
            if (screenRect(e.bounds).contains(x, y)) return interfaceFor(e.id);
        }
        return nullptr;
    }
};

namespace {

WindowAccessibility::Impl* g_impl = nullptr;

// One element of the scene.
class ElementInterface final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ElementInterface(WindowAccessibility::Impl& impl, std::uint64_t id) : m_impl(impl), m_id(id) {}

    bool isValid() const override { return g_impl == &m_impl && m_impl.element(m_id); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return &m_impl.window; }

    QAccessibleInterface* parent() const override {
        const AccessibleElement* e = m_impl.element(m_id);
        if (!e || e->parent < 0) return m_impl.windowInterface();
        return m_impl.interfaceFor(m_impl.tree.elements()[std::size_t(e->parent)].id);
    }
    QAccessibleInterface* child(int index) const override {
        const std::vector<int> kids = m_impl.childrenOf(m_impl.tree.indexOf(m_id));
        if (!m_impl.element(m_id) || index < 0 || index >= int(kids.size())) return nullptr;
        return m_impl.interfaceFor(m_impl.tree.elements()[std::size_t(kids[std::size_t(index)])].id);
    }
    int childCount() const override {
        return m_impl.element(m_id) ? int(m_impl.childrenOf(m_impl.tree.indexOf(m_id)).size()) : 0;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; i < childCount(); ++i)
            if (this->child(i) == child) return i;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        return m_impl.element(m_id) ? m_impl.childAt(m_impl.tree.indexOf(m_id), x, y) : nullptr;
    }

    QString text(QAccessible::Text t) const override {
        const AccessibleElement* e = m_impl.element(m_id);
        if (!e) return {};
        // Names are kept in their logical order: a screen reader reads Arabic from its first word.
        if (t == QAccessible::Name) return QString::fromStdString(e->name);
        if (t == QAccessible::Description) return QString::fromStdString(e->description);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const AccessibleElement* e = m_impl.element(m_id);
        return e ? m_impl.screenRect(e->bounds) : QRect();
    }
    QAccessible::Role role() const override {
        const AccessibleElement* e = m_impl.element(m_id);
        return e ? toolkitRole(e->role) : QAccessible::NoRole;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        const AccessibleElement* e = m_impl.element(m_id);
        if (!e) {
            s.invalid = true;
            return s;
        }
        if (e->role == AccessibleRole::Button || e->focused) s.focusable = true;
        s.focused = e->focused;
        // A star of a rating row: picked or not.
        s.checkable = e->selected;
        s.checked = e->selected;
        s.selected = e->selected;
        s.disabled = e->unavailable;
        s.modal = e->role == AccessibleRole::Dialog;
        s.offscreen = e->offScreen;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        const AccessibleElement* e = m_impl.element(m_id);
        if (type == QAccessible::ActionInterface && e &&
            (e->role == AccessibleRole::Button || e->role == AccessibleRole::Text || e->scrolls))
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // QAccessibleActionInterface: a button is pressed and focused, a text scrolled out of sight is
    // brought into view, a panel or dialog taller than the screen scrolls by a page.
    QStringList actionNames() const override {
        const AccessibleElement* e = m_impl.element(m_id);
        if (!e) return {};
        QStringList names;
        if (e->role == AccessibleRole::Button) names << pressAction() << setFocusAction();
        if (e->role == AccessibleRole::Text) names << setFocusAction();
        if (e->scrolls) names << scrollDownAction() << scrollUpAction();
        return names;
    }
    void doAction(const QString& name) override {
        if (name == pressAction())
            m_impl.tree.press(m_id);
        else if (name == setFocusAction())
            m_impl.tree.focus(m_id);
        else if (name == scrollDownAction() || name == scrollUpAction())
            m_impl.tree.scroll(m_id, name == scrollDownAction());
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    WindowAccessibility::Impl& m_impl;
    std::uint64_t m_id;
};

// The window's announcer: a notification whose name is the last thing said.
class AnnouncerInterface final : public QAccessibleInterface {
public:
    explicit AnnouncerInterface(WindowAccessibility::Impl& impl) : m_impl(impl) {}
    bool isValid() const override { return g_impl == &m_impl; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return &m_impl.window; }
    QAccessibleInterface* parent() const override { return m_impl.windowInterface(); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? m_impl.announced : QString(); }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return QRect(m_impl.window.mapToGlobal(QPoint(0, 0)), QSize(1, 1)); }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }

private:
    WindowAccessibility::Impl& m_impl;
};

// The app's window: its children are the elements at the top of the tree, then the announcer once
// something was said.
class WindowInterface final : public QAccessibleObject {
public:
    explicit WindowInterface(QWindow* w) : QAccessibleObject(w) {}
    QWindow* window() const override { return static_cast<QWindow*>(object()); }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(qApp); }
    QAccessibleInterface* child(int index) const override {
        if (!g_impl) return nullptr;
        const std::vector<int> top = g_impl->childrenOf(-1);
        if (index == int(top.size()) && g_impl->announcer) return g_impl->announcerInterface();
        if (index < 0 || index >= int(top.size())) return nullptr;
        return g_impl->interfaceFor(g_impl->tree.elements()[std::size_t(top[std::size_t(index)])].id);
    }
    int childCount() const override {
        return g_impl ? int(g_impl->childrenOf(-1).size()) + (g_impl->announcer ? 1 : 0) : 0;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; i < childCount(); ++i)
            if (this->child(i) == child) return i;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override { return g_impl ? g_impl->childAt(-1, x, y) : nullptr; }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? window()->title() : QString(); }
    QRect rect() const override { return window()->frameGeometry(); }
    QAccessible::Role role() const override { return QAccessible::Window; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.active = window()->isActive();
        s.invisible = !window()->isVisible();
        return s;
    }
};

QAccessibleInterface* factory(const QString&, QObject* object) {
    if (g_impl && object == &g_impl->window) return new WindowInterface(&g_impl->window);
    return nullptr;
}

void send(QAccessibleInterface* iface, QAccessible::Event type) {
    if (!iface) return;
    QAccessibleEvent ev(iface, type);
    QAccessible::updateAccessibility(&ev);
}

}  // namespace

QAccessibleInterface* WindowAccessibility::Impl::interfaceFor(std::uint64_t id) {
    if (!element(id)) return nullptr;
    if (auto it = registered.find(id); it != registered.end())
        if (QAccessibleInterface* iface = QAccessible::accessibleInterface(it->second)) return iface;
    auto* iface = new ElementInterface(*this, id);
    registered[id] = QAccessible::registerAccessibleInterface(iface);
    return iface;
}

QAccessibleInterface* WindowAccessibility::Impl::announcerInterface() {
    if (announcer)
        if (QAccessibleInterface* iface = QAccessible::accessibleInterface(announcer)) return iface;
    auto* iface = new AnnouncerInterface(*this);
    announcer = QAccessible::registerAccessibleInterface(iface);
    return iface;
}

WindowAccessibility::WindowAccessibility(QWindow& window, engine::AccessibleScene& tree,
                                         std::function<QRectF(QRectF)> sceneToWindow)
    : m_impl(std::make_unique<Impl>(Impl{window, tree, std::move(sceneToWindow), {}, {}, {}, {}, 0, {}, {}})) {
    g_impl = m_impl.get();
    m_impl->flush = std::make_unique<QTimer>();
    m_impl->flush->setSingleShot(true);
    m_impl->flush->setInterval(0);
    QObject::connect(m_impl->flush.get(), &QTimer::timeout, [impl = m_impl.get()] { impl->tell(); });
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(factory);
    }
    tree.setBridge(this);
}

WindowAccessibility::~WindowAccessibility() {
    m_impl->tree.setBridge(nullptr);
    for (const auto& [id, toolkitId] : m_impl->registered) QAccessible::deleteAccessibleInterface(toolkitId);
    if (m_impl->announcer) QAccessible::deleteAccessibleInterface(m_impl->announcer);
    g_impl = nullptr;
}

bool WindowAccessibility::active() {
    return QAccessible::isActive();
}

void WindowAccessibility::treeChanged() {
    Impl& m = *m_impl;
    // Elements that went: their interfaces are dropped, and the window tells its listeners that
    // its children changed.
    for (auto it = m.registered.begin(); it != m.registered.end();) {
        if (m.element(it->first)) {
            ++it;
            continue;
        }
        QAccessible::deleteAccessibleInterface(it->second);
        m.names.erase(it->first);
        m.states.erase(it->first);
        it = m.registered.erase(it);
    }
    send(m.windowInterface(), QAccessible::ObjectReorder);
    for (const AccessibleElement& e : m.tree.elements()) {
        const auto name = m.names.find(e.id);
        if (name == m.names.end()) {
            send(m.interfaceFor(e.id), QAccessible::ObjectCreated);
        } else if (name->second != e.name) {
            send(m.interfaceFor(e.id), QAccessible::NameChanged);
        }
        m.names[e.id] = e.name;
        // A control that becomes available (an ad's Close once it may be pressed) or scrolls in or out
        // of sight says so, or a screen reader keeps what it read first.
        const unsigned state =
            unsigned(e.unavailable) | unsigned(e.locked) << 1 | unsigned(e.offScreen) << 2 | unsigned(e.selected) << 3;
        const auto was = m.states.find(e.id);
        if (was != m.states.end() && was->second != state) {
            QAccessible::State changed;
            changed.disabled = ((was->second ^ state) & 1) != 0;
            changed.offscreen = ((was->second ^ state) & 4) != 0;
            changed.checked = changed.selected = ((was->second ^ state) & 8) != 0;
            QAccessibleStateChangeEvent sc(m.interfaceFor(e.id), changed);
            QAccessible::updateAccessibility(&sc);
            if ((was->second ^ state) & 10) send(m.interfaceFor(e.id), QAccessible::DescriptionChanged);
        }
        m.states[e.id] = state;
        if (!e.children.empty()) send(m.interfaceFor(e.id), QAccessible::ObjectReorder);
    }
}

void WindowAccessibility::focusMoved(std::uint64_t id) {
    if (QAccessibleInterface* iface = m_impl->interfaceFor(id)) {
        QAccessibleEvent ev(iface, QAccessible::Focus);
        QAccessible::updateAccessibility(&ev);
        QAccessible::State changed;
        changed.focused = true;
        QAccessibleStateChangeEvent sc(iface, changed);
        QAccessible::updateAccessibility(&sc);
    }
}

void WindowAccessibility::announce(const std::string& text, std::uint64_t) {
    // Everything said is told by the window's announcer, a notification that shows itself with its
    // name: Orca speaks a notification that shows (not a text, a dialog or an alert of Qt's).
    m_impl->pending.push_back(QString::fromStdString(text));
    m_impl->flush->start();
}

void WindowAccessibility::Impl::tell() {
    if (pending.isEmpty()) return;
    const bool fresh = !announcer;
    announced = pending.join(QStringLiteral(". "));
    pending.clear();
    QAccessibleInterface* iface = announcerInterface();
    if (fresh) send(windowInterface(), QAccessible::ObjectReorder);
    send(iface, QAccessible::NameChanged);
    send(iface, QAccessible::ObjectShow);
}

}  // namespace host
