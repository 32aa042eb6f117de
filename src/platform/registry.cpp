/*
 * Keeps one description per type name and uses it to run operations by name. Types are entered
 * through add and looked up through find; an event list then resolves each of its calls from the
 * target's type name to a description, and from there to the operation. All of this goes through a
 * single shared registry, so a type and its operations must be registered before an event that
 * uses them is invoked.
 */
#include "registry.h"

#include <stdexcept>

// The registry is built on the first call, so code that registers types during static
// initialization can use it whatever the order of the source files.
Registry& Registry::instance() {
    static Registry r;
    return r;
}

// Adding a name twice gives back the same description, so several places can contribute to one
// type without erasing each other's entries. The description lives behind a pointer of its own, so
// the returned reference survives later additions.
TypeDesc& Registry::add(std::string name) {
    auto& slot = m_types[name];
    if (!slot) {
        slot = std::make_unique<TypeDesc>();
        // Moving from name is fine only here, after the lookup above has used it as the key.
        slot->name = std::move(name);
    }
    return *slot;
}

const TypeDesc* Registry::find(std::string_view name) const {
    auto it = m_types.find(name);
    return it == m_types.end() ? nullptr : it->second.get();
}

// Runs the resets of every registered type, in the map's order of types and, within a type, in the
// order its list holds them. A reset should therefore not rely on another type having been reset
// first.
void Registry::resetClassState() const {
    for (const auto& [name, d] : m_types)
        for (const auto& r : d->resets) r();
}

void EventList::invoke() const {
    // Copy: an operation may replace the scene's objects, but never the list mid-call in the
    // same frame (scene loads happen at the end of the frame).
    const auto snapshot = calls;
    // Calls run in list order and each is resolved just before it runs. If a later one throws, the
    // earlier ones have already taken effect and the rest are skipped.
    for (const EventCall& c : snapshot) {
        const TypeDesc* d = Registry::instance().find(c.target->typeName());
        // With no description there is no map to search, so the iterator is default-constructed
        // just to give both branches one type. The next line tests d first, so that placeholder is
        // not compared.
        auto it = d ? d->ops.find(c.op) : decltype(d->ops.end()){};
        if (!d || it == d->ops.end()) throw std::logic_error("unknown operation " + c.op);
        switch (c.arg) {
            // Operations share one call shape, target plus one value, so a call without an
            // argument still passes a monostate. The tag in arg decides which of the stored fields
            // is handed over; the others are ignored.
            case EventCall::Arg::None:
                it->second.call(c.target, std::monostate{});
                break;
            case EventCall::Arg::Int:
                it->second.call(c.target, c.intArg);
                break;
            case EventCall::Arg::Text:
                it->second.call(c.target, c.textArg);
                break;
            case EventCall::Arg::Object:
                it->second.call(c.target, c.objectArg);
                break;
        }
    }
}
