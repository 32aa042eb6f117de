#include "desktop_bridge.h"

#include <map>
#include <optional>
#include <variant>

#include "engine/engine.h"
#include "platform/text_forms.h"

namespace standins {

namespace {

constexpr const char* kActionSend = "android.intent.action.SEND";
constexpr const char* kActionView = "android.intent.action.VIEW";
constexpr const char* kActionChooser = "android.intent.action.CHOOSER";
constexpr const char* kExtraText = "android.intent.extra.TEXT";
constexpr const char* kExtraIntent = "android.intent.extra.INTENT";
constexpr const char* kExtraTitle = "android.intent.extra.TITLE";

struct ObjectState;
using Extra = std::variant<std::monostate, bool, std::int64_t, double, std::string, std::shared_ptr<ObjectState>>;

// The Android object itself; handles point at it, as JNI references do.
struct ObjectState {
    int id = 0;
    std::string cls;
    std::optional<std::string> action, type;
    std::map<std::string, Extra> extras;
    std::string ref() const { return cls + "@" + std::to_string(id); }
};

std::string quote(const std::string& s) {
    std::string r = "\"";
    for (const char c : s) {
        if (c == '"' || c == '\\') r += '\\';
        r += c;
    }
    return r + "\"";
}

}  // namespace

struct DesktopBridge::Core {
    engine::Engine* engine = nullptr;
    Presenter* presenter = nullptr;
    std::unique_ptr<ContentOpener> opener;
    std::vector<BridgeCall> calls;
    std::size_t live = 0;
    std::map<std::string, std::string> failures;
    int nextId = 1;
    std::shared_ptr<ObjectState> activity;

    // Records the call, then raises what the call would raise before doing anything.
    void enter(BridgeCall call) {
        const std::string key = call.member.empty() ? call.target : call.member;
        calls.push_back(std::move(call));
        if (!engine) throw AndroidException("the Android bridge has shut down");
        if (auto it = failures.find(key); it != failures.end()) {
            const std::string message = it->second;
            failures.erase(it);
            throw AndroidException(message);
        }
    }
    std::shared_ptr<ObjectState> newState(const std::string& cls) {
        auto s = std::make_shared<ObjectState>();
        s->id = nextId++;
        s->cls = cls;
        return s;
    }
};

namespace {

using Core = DesktopBridge::Core;

class ObjectHandle;

std::string describe(const JavaValue& v);
std::string typeName(const JavaValue& v);

std::string signature(const std::string& target, const std::string& method, const JavaArgs& args) {
    std::string s = target + "." + method + "(";
    for (std::size_t i = 0; i < args.size(); ++i) s += (i ? ", " : "") + typeName(args[i]);
    return s + ")";
}

[[noreturn]] void noSuchMethod(const std::string& target, const std::string& method, const JavaArgs& args) {
    throw AndroidException("NoSuchMethodError: " + signature(target, method, args));
}

[[noreturn]] void noSuchField(const std::string& target, const std::string& field) {
    throw AndroidException("NoSuchFieldError: " + target + "." + field);
}

std::vector<std::string> describeAll(const JavaArgs& args) {
    std::vector<std::string> r;
    for (const auto& a : args) r.push_back(describe(a));
    return r;
}

class ClassHandle final : public AndroidClass {
public:
    ClassHandle(std::shared_ptr<Core> core, std::string name) : m_core(std::move(core)), m_name(std::move(name)) {
        ++m_core->live;
    }
    ~ClassHandle() override { --m_core->live; }
    const std::string& name() const override { return m_name; }
    JavaValue GetStatic(const std::string& field) override;
    JavaValue CallStatic(const std::string& method, const JavaArgs& args) override;

private:
    std::shared_ptr<Core> m_core;
    std::string m_name;
};

class ObjectHandle final : public AndroidObject {
public:
    ObjectHandle(std::shared_ptr<Core> core, std::shared_ptr<ObjectState> state)
        : m_core(std::move(core)), m_state(std::move(state)) {
        ++m_core->live;
    }
    ~ObjectHandle() override { --m_core->live; }
    const std::string& className() const override { return m_state->cls; }
    JavaValue Call(const std::string& method, const JavaArgs& args) override;
    JavaValue Get(const std::string& field) override;
    const std::shared_ptr<ObjectState>& state() const { return m_state; }

private:
    JavaValue self() { return std::make_shared<ObjectHandle>(m_core, m_state); }
    JavaValue callIntent(const std::string& method, const JavaArgs& args);
    JavaValue callActivity(const std::string& method, const JavaArgs& args);
    std::shared_ptr<Core> m_core;
    std::shared_ptr<ObjectState> m_state;
};

const ObjectHandle* asObject(const JavaValue& v) {
    const auto* p = std::get_if<std::shared_ptr<AndroidObject>>(&v);
    return p && *p ? dynamic_cast<const ObjectHandle*>(p->get()) : nullptr;
}

bool isString(const JavaValue& v) {
    return std::holds_alternative<std::string>(v);
}
bool isObjectOf(const JavaValue& v, const char* cls) {
    const auto* o = asObject(v);
    return o && o->className() == cls;
}

std::string typeName(const JavaValue& v) {
    switch (v.index()) {
        case 0:
            return "null";
        case 1:
            return "boolean";
        case 2:
            return "long";
        case 3:
            return "double";
        case 4:
            return "String";
        default: {
            const auto& p = std::get<std::shared_ptr<AndroidObject>>(v);
            return p ? p->className() : "null";
        }
    }
}

std::string describe(const JavaValue& v) {
    switch (v.index()) {
        case 0:
            return "null";
        case 1:
            return std::get<bool>(v) ? "true" : "false";
        case 2:
            return std::to_string(std::get<std::int64_t>(v));
        case 3:
            return formatNumber(std::get<double>(v));
        case 4:
            return quote(std::get<std::string>(v));
        default: {
            if (const auto* o = asObject(v)) return o->state()->ref();
            const auto& p = std::get<std::shared_ptr<AndroidObject>>(v);
            return p ? p->className() + "@?" : "null";
        }
    }
}

std::string intentText(const ObjectState& s) {
    std::string r = "Intent {";
    if (s.action) r += " act=" + *s.action;
    if (s.type) r += " typ=" + *s.type;
    return r + " }";
}

JavaValue ClassHandle::GetStatic(const std::string& field) {
    m_core->enter({BridgeCall::Kind::GetStatic, m_name, field, {}});
    if (m_name == kIntentClass) {
        static const std::map<std::string, std::string> fields{
            {"ACTION_SEND", kActionSend}, {"ACTION_VIEW", kActionView},   {"ACTION_CHOOSER", kActionChooser},
            {"EXTRA_TEXT", kExtraText},   {"EXTRA_INTENT", kExtraIntent}, {"EXTRA_TITLE", kExtraTitle}};
        if (auto it = fields.find(field); it != fields.end()) return it->second;
    } else if (m_name == AndroidBridge::kHostClass && field == "currentActivity") {
        return std::make_shared<ObjectHandle>(m_core, m_core->activity);
    }
    noSuchField(m_name, field);
}

JavaValue ClassHandle::CallStatic(const std::string& method, const JavaArgs& args) {
    m_core->enter({BridgeCall::Kind::CallStatic, m_name, method, describeAll(args)});
    if (m_name == kIntentClass && method == "createChooser" && args.size() == 2 && isObjectOf(args[0], kIntentClass) &&
        (isString(args[1]) || std::holds_alternative<std::monostate>(args[1]))) {
        auto chooser = m_core->newState(kIntentClass);
        chooser->action = kActionChooser;
        chooser->extras[kExtraIntent] = asObject(args[0])->state();
        if (isString(args[1])) chooser->extras[kExtraTitle] = std::get<std::string>(args[1]);
        return std::make_shared<ObjectHandle>(m_core, chooser);
    }
    if (m_name == kContentOpenerClass && method == "OpenContent" && args.size() == 2 &&
        isObjectOf(args[0], kActivityClass) && isString(args[1])) {
        const std::string& path = std::get<std::string>(args[1]);
        m_core->engine->recordEvent("open-content " + path);
        m_core->opener->open(path);
        return {};
    }
    noSuchMethod(m_name, method, args);
}

JavaValue ObjectHandle::Get(const std::string& field) {
    m_core->enter({BridgeCall::Kind::Get, m_state->ref(), field, {}});
    noSuchField(m_state->cls, field);
}

JavaValue ObjectHandle::Call(const std::string& method, const JavaArgs& args) {
    m_core->enter({BridgeCall::Kind::Call, m_state->ref(), method, describeAll(args)});
    if (m_state->cls == kIntentClass) return callIntent(method, args);
    if (m_state->cls == kActivityClass) return callActivity(method, args);
    noSuchMethod(m_state->cls, method, args);
}

JavaValue ObjectHandle::callIntent(const std::string& method, const JavaArgs& args) {
    ObjectState& s = *m_state;
    if (method == "setAction" && args.size() == 1 && isString(args[0])) {
        s.action = std::get<std::string>(args[0]);
        return self();
    }
    if (method == "setType" && args.size() == 1 && isString(args[0])) {
        s.type = std::get<std::string>(args[0]);
        return self();
    }
    if (method == "putExtra" && args.size() == 2 && isString(args[0])) {
        const std::string& key = std::get<std::string>(args[0]);
        const JavaValue& v = args[1];
        if (const auto* o = asObject(v))
            s.extras[key] = o->state();
        else if (isString(v))
            s.extras[key] = std::get<std::string>(v);
        else if (std::holds_alternative<bool>(v))
            s.extras[key] = std::get<bool>(v);
        else if (std::holds_alternative<std::int64_t>(v))
            s.extras[key] = std::get<std::int64_t>(v);
        else if (std::holds_alternative<double>(v))
            s.extras[key] = std::get<double>(v);
        else
            noSuchMethod(s.cls, method, args);
        return self();
    }
    if (method == "getAction" && args.empty()) return s.action ? JavaValue(*s.action) : JavaValue{};
    if (method == "getType" && args.empty()) return s.type ? JavaValue(*s.type) : JavaValue{};
    if (method == "getStringExtra" && args.size() == 1 && isString(args[0])) {
        auto it = s.extras.find(std::get<std::string>(args[0]));
        if (it != s.extras.end() && std::holds_alternative<std::string>(it->second))
            return std::get<std::string>(it->second);
        return {};
    }
    noSuchMethod(s.cls, method, args);
}

JavaValue ObjectHandle::callActivity(const std::string& method, const JavaArgs& args) {
    if (method == "getPackageName" && args.empty()) return m_core->engine->packageId();
    if (method != "startActivity" || args.size() != 1 || !isObjectOf(args[0], kIntentClass))
        noSuchMethod(m_state->cls, method, args);
    const ObjectState& intent = *asObject(args[0])->state();
    // On this machine the only activity there is to start is the share sheet, through a chooser of
    // a plain-text send.
    if (intent.action == kActionChooser) {
        auto inner = intent.extras.find(kExtraIntent);
        const auto* target =
            inner == intent.extras.end() ? nullptr : std::get_if<std::shared_ptr<ObjectState>>(&inner->second);
        if (target && *target && (*target)->action == kActionSend && (*target)->type == "text/plain") {
            auto text = (*target)->extras.find(kExtraText);
            if (text != (*target)->extras.end() && std::holds_alternative<std::string>(text->second)) {
                auto title = intent.extras.find(kExtraTitle);
                const std::string titleText =
                    title != intent.extras.end() && std::holds_alternative<std::string>(title->second)
                        ? std::get<std::string>(title->second)
                        : std::string();
                const std::string& shared = std::get<std::string>(text->second);
                if (m_core->presenter) m_core->presenter->shareSheet(titleText, shared);
                m_core->engine->recordEvent("share " + shared);
                return {};
            }
        }
        throw AndroidException("ActivityNotFoundException: No Activity found to handle " +
                               (target && *target ? intentText(**target) : std::string("an empty chooser")));
    }
    throw AndroidException("ActivityNotFoundException: No Activity found to handle " + intentText(intent));
}

}  // namespace

std::string BridgeCall::text() const {
    std::string list;
    for (std::size_t i = 0; i < args.size(); ++i) list += (i ? ", " : "") + args[i];
    switch (kind) {
        case Kind::FindClass:
            return "class " + target;
        case Kind::NewObject:
            return "new " + target + "(" + list + ")";
        case Kind::GetStatic:
        case Kind::Get:
            return target + "." + member;
        case Kind::CallStatic:
        case Kind::Call:
            return target + "." + member + "(" + list + ")";
    }
    return {};
}

DesktopBridge::DesktopBridge(engine::Engine& engine, Presenter* presenter, std::string gameFolder,
                             std::string gameLabel)
    : m_core(std::make_shared<Core>()) {
    m_core->engine = &engine;
    m_core->presenter = presenter;
    m_core->opener = std::make_unique<ContentOpener>(
        engine.files().storagePath(), std::move(gameFolder), engine.log(),
        [e = &engine](std::function<void()> a) { e->post(std::move(a)); }, packs::Limits{}, std::move(gameLabel));
    m_core->activity = std::make_shared<ObjectState>();
    m_core->activity->cls = kActivityClass;
    m_core->activity->id = 0;
}

// Handles the app keeps for the life of the process may outlive the bridge; they then fail cleanly.
DesktopBridge::~DesktopBridge() {
    m_core->engine = nullptr;
    m_core->presenter = nullptr;
    m_core->opener.reset();
}

std::shared_ptr<AndroidClass> DesktopBridge::FindClass(const std::string& name) {
    m_core->enter({BridgeCall::Kind::FindClass, name, "", {}});
    if (name != kIntentClass && name != kHostClass && name != kContentOpenerClass && name != kActivityClass)
        throw AndroidException("ClassNotFoundException: " + name);
    return std::make_shared<ClassHandle>(m_core, name);
}

std::shared_ptr<AndroidObject> DesktopBridge::NewObject(const std::string& className, const JavaArgs& args) {
    m_core->enter({BridgeCall::Kind::NewObject, className, "", describeAll(args)});
    if (className == kIntentClass && (args.empty() || (args.size() == 1 && isString(args[0])))) {
        auto s = m_core->newState(kIntentClass);
        if (!args.empty()) s->action = std::get<std::string>(args[0]);
        return std::make_shared<ObjectHandle>(m_core, s);
    }
    if (className != kIntentClass && className != kHostClass && className != kContentOpenerClass &&
        className != kActivityClass)
        throw AndroidException("ClassNotFoundException: " + className);
    noSuchMethod(className, "<init>", args);
}

const std::vector<BridgeCall>& DesktopBridge::calls() const {
    return m_core->calls;
}

std::vector<std::string> DesktopBridge::callTexts() const {
    std::vector<std::string> r;
    for (const auto& c : m_core->calls) r.push_back(c.text());
    return r;
}

void DesktopBridge::clearCalls() {
    m_core->calls.clear();
}
std::size_t DesktopBridge::liveHandles() const {
    return m_core->live;
}
void DesktopBridge::failNext(const std::string& member, const std::string& message) {
    m_core->failures[member] = message;
}
ContentOpener& DesktopBridge::contentOpener() {
    return *m_core->opener;
}

}  // namespace standins
