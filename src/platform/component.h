#pragma once
// Base of every component. The engine creates components from the scene file, sets their fields and
// calls the hooks at fixed points of the frame.
#include <memory>
#include <string>
#include <string_view>

#include "routine.h"
#include "scene.h"
#include "services.h"

class Component;
template <class T>
class TypeBuilder;

// What a component asks of the scene it lives in (the engine implements it).
class ComponentHost {
public:
    virtual ~ComponentHost() = default;
    virtual void startRoutine(Component& owner, std::string_view name, Routine routine) = 0;
    virtual void startRoutine(Component& owner, std::string_view name) = 0;  // a listed routine
    virtual void invokeLater(Component& owner, std::string_view op, double seconds) = 0;
};

class Component {
public:
    Component() : m_alive(std::make_shared<int>(0)) {}
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // What a component type tells the registry (fields, operations, routines, class-level state).
    // A type with nothing to describe keeps this one.
    template <class T>
    static void describe(TypeBuilder<T>&) {}

    virtual void onSceneStart() {}
    virtual void onActivated() {}
    virtual void onFrame() {}
    virtual void onDragStart() {}
    virtual void onDrag(Vec2 delta) { (void)delta; }

    SceneObject* sceneObject() const { return m_object; }
    const std::string& typeName() const { return m_typeName; }
    // Expires when the component is destroyed; queued actions and SDK listeners hold it.
    AliveToken alive() const { return m_alive; }

    // The first step runs inside this call, up to the routine's first wait.
    void startRoutine(std::string_view name, Routine routine) { m_host->startRoutine(*this, name, std::move(routine)); }
    void startRoutine(std::string_view name) { m_host->startRoutine(*this, name); }
    // Runs the named operation once, after the given time, whatever the object's active state.
    void invokeLater(std::string_view op, double seconds) { m_host->invokeLater(*this, op, seconds); }

    // Engine side.
    void bind(ComponentHost* host, SceneObject* object, std::string typeName) {
        m_host = host;
        m_object = object;
        m_typeName = std::move(typeName);
    }

private:
    ComponentHost* m_host = nullptr;
    SceneObject* m_object = nullptr;
    std::string m_typeName;
    std::shared_ptr<const void> m_alive;
};
