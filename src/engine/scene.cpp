#include "scene.h"

#include <algorithm>
#include <exception>

#include "engine.h"

namespace engine {

Scene::Scene(Engine& engine, int index, std::string file)
    : m_engine(engine), m_index(index), m_file(std::move(file)) {}

Scene::~Scene() {
    // Routine frames first: they may hold requests and point at components.
    m_timed.clear();
    m_other.clear();
    m_running.clear();
    m_delayed.clear();
    m_frameList.clear();
    m_order.clear();
    m_components.clear();
    m_roots.clear();
}

SceneObject* Scene::addRoot(std::string name) {
    m_roots.push_back(std::make_unique<SceneObject>(std::move(name), nullptr));
    m_roots.back()->setHooks(this);
    return m_roots.back().get();
}

Component* Scene::addComponent(SceneObject& object, const TypeDesc& type) {
    m_components.push_back(type.create());
    Component* c = m_components.back().get();
    c->bind(this, &object, type.name);
    object.attach(c);
    if (type.wantsFrame) m_frameList.push_back(c);
    return c;
}

SceneObject* Scene::find(std::string_view path) const {
    auto next = [&](std::string_view& rest) {
        const auto slash = rest.find('/');
        std::string_view head = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        return head;
    };
    std::string_view rest = path;
    std::string_view head = next(rest);
    SceneObject* cur = nullptr;
    for (const auto& r : m_roots)
        if (r->name() == head) cur = r.get();
    while (cur && !rest.empty()) {
        head = next(rest);
        SceneObject* found = nullptr;
        for (const auto& c : cur->children())
            if (c->name() == head) found = c.get();
        cur = found;
    }
    return cur;
}

Component* Scene::findComponent(std::string_view type, int n) const {
    for (Component* c : m_order)
        if (c->typeName() == type && --n == 0) return c;
    return nullptr;
}

void Scene::forEachObject(const std::function<void(SceneObject&)>& fn) const {
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        fn(o);
        for (const auto& c : o.children()) walk(*c);
    };
    for (const auto& r : m_roots) walk(*r);
}

void Scene::start() {
    // Scene order: depth-first, parents before children, components in file order.
    m_order.clear();
    forEachObject([&](SceneObject& o) {
        for (Component* c : o.components()) m_order.push_back(c);
    });
    std::vector<Component*> frame;
    for (Component* c : m_order)
        if (std::find(m_frameList.begin(), m_frameList.end(), c) != m_frameList.end()) frame.push_back(c);
    m_frameList = std::move(frame);

    const auto order = m_order;
    for (Component* c : order)
        if (c->gameObject()->activeInHierarchy()) c->onActivated();
    for (Component* c : order) c->onSceneStart();
}

void Scene::activated(SceneObject& root) {
    std::vector<Component*> hit;
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        if (!o.activeSelf()) return;
        for (Component* c : o.components()) hit.push_back(c);
        for (const auto& ch : o.children()) walk(*ch);
    };
    walk(root);
    for (Component* c : hit) c->onActivated();
}

void Scene::runFrameHooks() {
    for (std::size_t i = 0; i < m_frameList.size(); ++i) {
        Component* c = m_frameList[i];
        if (c->gameObject()->activeInHierarchy()) c->onFrame();
    }
}

void Scene::startRoutine(Component& owner, std::string_view name, Routine routine) {
    if (!routine) return;
    std::size_t slot;
    if (!m_freeSlots.empty()) {
        slot = m_freeSlots.back();
        m_freeSlots.pop_back();
    } else {
        slot = m_running.size();
        m_running.emplace_back();
    }
    m_running[slot] = std::make_unique<Running>(Running{m_seq++, std::move(routine), &owner,
                                                        owner.typeName() + "." + std::string(name)});
    ++m_live;
    Running& r = *m_running[slot];
    r.slot = slot;
    m_engine.recordEvent("routine " + r.name);
    step(r, m_engine.now(), m_engine.frameNumber());
}

void Scene::startRoutine(Component& owner, std::string_view name) {
    const TypeDesc* d = Registry::instance().find(owner.typeName());
    auto it = d ? d->routines.find(name) : decltype(d->routines.end()){};
    if (!d || it == d->routines.end()) {
        m_engine.log().error(owner.typeName() + " has no routine named " + std::string(name));
        return;
    }
    startRoutine(owner, name, it->second(owner));
}

void Scene::step(Running& r, std::int64_t time, std::uint64_t frame) {
    auto h = r.routine.handle();
    auto& p = h.promise();
    p.time = time;
    p.wait = {};
    h.resume();
    if (h.done()) {
        if (p.error) {
            try {
                std::rethrow_exception(p.error);
            } catch (const std::exception& e) {
                m_engine.log().error("Routine " + r.name + " ended with an error: " + e.what());
            } catch (...) {
                m_engine.log().error("Routine " + r.name + " ended with an error");
            }
        }
        finish(r);
        return;
    }
    p.wait.sinceFrame = frame;
    switch (p.wait.kind) {
        case detail::WaitKind::Seconds:
            r.waitingTimed = true;
            m_timed.push_back({p.wait.due, r.seq, &r});
            std::push_heap(m_timed.begin(), m_timed.end(), std::greater<>{});
            break;
        case detail::WaitKind::Until:
        case detail::WaitKind::Request:
            r.waitingTimed = false;
            m_other.push_back(&r);
            break;
        case detail::WaitKind::None:
            // A co_await of something the runner does not know: resume it next frame.
            p.wait.kind = detail::WaitKind::Until;
            p.wait.condition = [] { return true; };
            m_other.push_back(&r);
            break;
    }
}

void Scene::finish(Running& r) {
    const std::size_t slot = r.slot;
    m_running[slot].reset();
    m_freeSlots.push_back(slot);
    --m_live;
}

void Scene::runRoutines(std::int64_t now, std::uint64_t frame) {
    m_ready.clear();
    while (!m_timed.empty() && m_timed.front().due <= now) {
        std::pop_heap(m_timed.begin(), m_timed.end(), std::greater<>{});
        m_ready.push_back(m_timed.back().r);
        m_timed.pop_back();
    }
    const std::size_t timedReady = m_ready.size();
    for (std::size_t i = 0; i < m_other.size();) {
        Running* r = m_other[i];
        auto& w = r->routine.handle().promise().wait;
        bool ready = false;
        if (w.kind == detail::WaitKind::Until)
            ready = w.sinceFrame < frame && (!w.condition || w.condition());
        else if (w.kind == detail::WaitKind::Request)
            ready = !w.request || w.request->isDone() || w.request->released();
        if (ready) {
            m_ready.push_back(r);
            m_other[i] = m_other.back();
            m_other.pop_back();
        } else {
            ++i;
        }
    }
    if (m_ready.empty()) return;
    // Oldest first. The timed ones come out of the heap by due time, so sort when mixed or tied.
    if (timedReady != m_ready.size() || timedReady > 1)
        std::sort(m_ready.begin(), m_ready.end(), [](Running* a, Running* b) { return a->seq < b->seq; });
    const auto ready = m_ready;  // resuming may start routines and reuse the scratch list
    for (Running* r : ready) {
        auto& p = r->routine.handle().promise();
        const std::int64_t t = p.wait.kind == detail::WaitKind::Seconds ? p.wait.due : now;
        step(*r, t, frame);
    }
}

void Scene::invokeLater(Component& owner, std::string_view op, double seconds) {
    const TypeDesc* d = Registry::instance().find(owner.typeName());
    auto it = d ? d->ops.find(op) : decltype(d->ops.end()){};
    if (!d || it == d->ops.end() || it->second.arg != ArgKind::None) {
        m_engine.log().error(owner.typeName() + " has no operation without arguments named " + std::string(op));
        return;
    }
    const double us = seconds * 1e6;
    const std::int64_t delay = us <= 0 ? 0 : static_cast<std::int64_t>(us + 0.5);
    m_delayed.push_back({m_engine.now() + delay, m_seq++, &owner, std::string(op)});
    m_engine.recordEvent("invoke " + owner.typeName() + "." + std::string(op) + " " + formatNumber(seconds));
}

void Scene::runDelayedCalls(std::int64_t now) {
    if (m_delayed.empty()) return;
    std::vector<Delayed> due;
    for (std::size_t i = 0; i < m_delayed.size();) {
        if (m_delayed[i].due <= now) {
            due.push_back(std::move(m_delayed[i]));
            m_delayed.erase(m_delayed.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    std::sort(due.begin(), due.end(),
              [](const Delayed& a, const Delayed& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
    for (const Delayed& d : due) {
        const TypeDesc* t = Registry::instance().find(d.owner->typeName());
        try {
            t->ops.find(d.op)->second.call(d.owner, std::monostate{});
        } catch (const std::exception& e) {
            m_engine.log().error("Delayed call " + d.owner->typeName() + "." + d.op + " failed: " + e.what());
        }
    }
}

}  // namespace engine
