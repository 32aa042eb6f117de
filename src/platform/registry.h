#pragma once
// Each component type describes itself once: the fields the scene sets, the operations that buttons,
// event lists and delayed calls may name, its named routines and how to reset its class-level state.
//
//   void ADS::describe(TypeBuilder<ADS>& t) {
//       t.field("s1", &ADS::s1);
//       t.op("NotAd", &ADS::NotAd);
//       t.routine("e", &ADS::e);
//       t.classField("ads", &ADS::ads);
//       t.reset([] { ads = 0; });
//   }
//   REGISTER_COMPONENT(ADS)
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "component.h"

enum class FieldKind { Object, Label, Image, RawImage, Button, ObjectArray, Events, Text, Number };
enum class ArgKind { None, Int, Text, Object };

using OpArg = std::variant<std::monostate, long long, std::string, SceneObject*>;
using ClassValue = std::variant<long long, bool, double, std::string>;

struct FieldDesc {
    FieldKind kind;
    std::function<void*(Component&)> address;  // points at the member, typed by kind
    enum class Num { None, Int, Float, Double } num = Num::None;
};

struct OpDesc {
    ArgKind arg = ArgKind::None;
    bool classLevel = false;
    std::function<void(Component*, const OpArg&)> call;  // component is null for class-level ops
};

struct TypeDesc {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::map<std::string, FieldDesc, std::less<>> fields;
    std::map<std::string, OpDesc, std::less<>> ops;
    std::map<std::string, std::function<Routine(Component&)>, std::less<>> routines;
    std::map<std::string, std::function<ClassValue()>, std::less<>> classFields;
    std::vector<std::function<void()>> resets;
    bool wantsFrame = false;
    bool wantsDrag = false;
};

class Registry {
public:
    static Registry& instance();
    TypeDesc& add(std::string name);
    const TypeDesc* find(std::string_view name) const;
    const std::map<std::string, std::unique_ptr<TypeDesc>, std::less<>>& types() const { return m_types; }
    // Puts every class-level field back to its start value (tests only).
    void resetClassState() const;

private:
    std::map<std::string, std::unique_ptr<TypeDesc>, std::less<>> m_types;
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeDesc& d) : m_d(d) {}

    // Members may be declared by T or by a base class of T, so that components built on a shared
    // base describe its members once.
    template <class M, class C>
    requires std::is_base_of_v<C, T>
    void field(const std::string& name, M C::*member) {
        FieldDesc f{kindOf<M>(), [member](Component& c) -> void* { return &(static_cast<T&>(c).*member); }};
        if constexpr (std::is_same_v<M, int>) f.num = FieldDesc::Num::Int;
        if constexpr (std::is_same_v<M, float>) f.num = FieldDesc::Num::Float;
        if constexpr (std::is_same_v<M, double>) f.num = FieldDesc::Num::Double;
        m_d.fields[name] = std::move(f);
    }

    template <class C>
    requires std::is_base_of_v<C, T>
    void op(const std::string& name, void (C::*fn)()) {
        m_d.ops[name] = {ArgKind::None, false, [fn](Component* c, const OpArg&) { (static_cast<T*>(c)->*fn)(); }};
    }
    template <class C>
    requires std::is_base_of_v<C, T>
    void op(const std::string& name, void (C::*fn)(int)) {
        m_d.ops[name] = {ArgKind::Int, false, [fn](Component* c, const OpArg& a) {
                             (static_cast<T*>(c)->*fn)(static_cast<int>(std::get<long long>(a)));
                         }};
    }
    template <class C>
    requires std::is_base_of_v<C, T>
    void op(const std::string& name, void (C::*fn)(const std::string&)) {
        m_d.ops[name] = {ArgKind::Text, false,
                         [fn](Component* c, const OpArg& a) { (static_cast<T*>(c)->*fn)(std::get<std::string>(a)); }};
    }
    template <class C>
    requires std::is_base_of_v<C, T>
    void op(const std::string& name, void (C::*fn)(SceneObject*)) {
        m_d.ops[name] = {ArgKind::Object, false,
                         [fn](Component* c, const OpArg& a) { (static_cast<T*>(c)->*fn)(std::get<SceneObject*>(a)); }};
    }
    void classOp(const std::string& name, void (*fn)()) {
        m_d.ops[name] = {ArgKind::None, true, [fn](Component*, const OpArg&) { fn(); }};
    }
    void classOp(const std::string& name, void (*fn)(const std::string&)) {
        m_d.ops[name] = {ArgKind::Text, true, [fn](Component*, const OpArg& a) { fn(std::get<std::string>(a)); }};
    }

    template <class C>
    requires std::is_base_of_v<C, T>
    void routine(const std::string& name, Routine (C::*fn)()) {
        m_d.routines[name] = [fn](Component& c) { return (static_cast<T&>(c).*fn)(); };
    }
    void routine(const std::string& name, Routine (*fn)()) {
        m_d.routines[name] = [fn](Component&) { return fn(); };
    }

    template <class V>
    void classField(const std::string& name, V* v) {
        m_d.classFields[name] = [v]() -> ClassValue {
            if constexpr (std::is_same_v<V, bool>)
                return *v;
            else if constexpr (std::is_integral_v<V>)
                return static_cast<long long>(*v);
            else if constexpr (std::is_floating_point_v<V>)
                return static_cast<double>(*v);
            else
                return std::string(*v);
        };
    }

    void reset(std::function<void()> fn) { m_d.resets.push_back(std::move(fn)); }

private:
    template <class M>
    static constexpr FieldKind kindOf() {
        if constexpr (std::is_same_v<M, SceneObject*>)
            return FieldKind::Object;
        else if constexpr (std::is_same_v<M, TextLabel*>)
            return FieldKind::Label;
        else if constexpr (std::is_same_v<M, Image*>)
            return FieldKind::Image;
        else if constexpr (std::is_same_v<M, RawImage*>)
            return FieldKind::RawImage;
        else if constexpr (std::is_same_v<M, Button*>)
            return FieldKind::Button;
        else if constexpr (std::is_same_v<M, std::vector<SceneObject*>>)
            return FieldKind::ObjectArray;
        else if constexpr (std::is_same_v<M, EventList>)
            return FieldKind::Events;
        else if constexpr (std::is_same_v<M, std::string>)
            return FieldKind::Text;
        else {
            static_assert(std::is_arithmetic_v<M>, "unsupported field type");
            return FieldKind::Number;
        }
    }
    TypeDesc& m_d;
};

template <class T>
bool registerComponent(const char* name) {
    TypeDesc& d = Registry::instance().add(name);
    d.create = [] { return std::make_unique<T>(); };
    d.wantsFrame = !std::is_same_v<decltype(&T::onFrame), void (Component::*)()>;
    d.wantsDrag = !std::is_same_v<decltype(&T::onDrag), void (Component::*)(Vec2)> ||
                  !std::is_same_v<decltype(&T::onDragStart), void (Component::*)()>;
    TypeBuilder<T> b(d);
    T::describe(b);
    return true;
}

#define REGISTER_COMPONENT(T) [[maybe_unused]] static const bool registered_##T = ::registerComponent<T>(#T);
