#include "runner.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/files.h"
#include "engine/local_incoming.h"
#include "platform/text_forms.h"

namespace runner {

namespace {

struct Malformed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

bool toInt(const std::string& s, long long& out) {
    if (s.empty()) return false;
    std::size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (i == s.size()) return false;
    for (std::size_t k = i; k < s.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(s[k]))) return false;
    try {
        out = std::stoll(s);
    } catch (...) {
        return false;
    }
    return true;
}

bool toDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}

bool matches(const std::string& pattern, const std::string& line) {
    if (!pattern.empty() && pattern.back() == '*')
        return line.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
    return pattern == line;
}

std::string quote(const std::string& s) {
    std::string r = "\"";
    for (char c : s) {
        if (c == '\n')
            r += "\\n";
        else if (c == '"' || c == '\\')
            r += std::string("\\") + c;
        else
            r += c;
    }
    return r + "\"";
}

std::string classValueText(const ClassValue& v) {
    if (auto* i = std::get_if<long long>(&v)) return std::to_string(*i);
    if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    if (auto* d = std::get_if<double>(&v)) return formatNumber(*d);
    return std::get<std::string>(v);
}

int channel(float c) {
    return static_cast<int>(std::lround(c * 255.0f));
}

}  // namespace

Runner::Runner(engine::Engine& engine, RunnerOptions options, std::ostream& out, std::ostream& err)
    : m_engine(engine), m_opt(std::move(options)), m_out(out), m_err(err) {
    m_engine.setEventSink([this](std::string_view e) { m_events.emplace_back(e); });
    m_engine.logHub().addSink([this](const engine::LogLine& l) { m_out << l.text << '\n'; });
    m_engine.localIncoming().setChooser([this] {
        if (!m_chosenFile.empty()) m_engine.localIncoming().handIn(m_chosenFile);
    });
    m_engine.setLinkOpener([this](const std::string&) { return m_linksOpen; });
}

Runner::~Runner() {
    m_engine.localIncoming().setChooser({});
    m_engine.setEventSink({});
    m_engine.setLinkOpener({});
}

void Runner::fail(const Command& c, const std::string& expected, const std::string& found) {
    ++m_failures;
    m_err << m_opt.scriptFile << ":" << c.line << ": " << expected << "; " << found << std::endl;
}

void Runner::runFrames(std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) {
        m_engine.frame(m_nextFrame * m_opt.stepMicros);
        ++m_nextFrame;
        if (m_accessible) m_accessible->update(m_host ? m_host->focused() : nullptr);
    }
}

std::string Runner::expand(const Command&, const Token& t) {
    return t.quoted ? expandText(t.text) : t.text;
}

std::string Runner::expandText(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '$' || i + 1 >= s.size() || s[i + 1] != '{') {
            out += s[i];
            continue;
        }
        // The name may itself hold expansions ("${Script.AboutMode${L}2}"): find the matching brace.
        std::size_t close = i + 2;
        for (int depth = 1; close < s.size(); ++close) {
            if (s[close] == '{') ++depth;
            if (s[close] == '}' && --depth == 0) break;
        }
        if (close >= s.size()) throw Malformed("'${' without '}'");
        const std::string name = expandText(s.substr(i + 2, close - i - 2));
        if (name == "storage")
            out += m_engine.files().storagePath();
        else if (name == "assets")
            out += m_engine.files().assetsPath();
        else if (name == "package")
            out += m_engine.packageId();
        else if (name.rfind("Script.", 0) == 0) {
            const TypeDesc* d = Registry::instance().find("Script");
            auto it = d ? d->classFields.find(name.substr(7)) : decltype(d->classFields.end()){};
            if (!d || it == d->classFields.end()) throw Malformed("no configuration field " + name);
            out += classValueText(it->second());
        } else if (auto v = m_opt.values.find(name); v != m_opt.values.end()) {
            out += v->second;
        } else {
            throw Malformed("unknown expansion ${" + name + "}");
        }
        i = close;
    }
    return out;
}

Component* Runner::component(const Command& c, const std::string& spec, std::string& member) {
    // "Type.member" or "Type#2.member"
    const auto dot = spec.find('.');
    if (dot == std::string::npos) throw Malformed("expected Type.name, found " + spec);
    std::string type = spec.substr(0, dot);
    member = spec.substr(dot + 1);
    int nth = 1;
    if (auto h = type.find('#'); h != std::string::npos) {
        long long n = 0;
        if (!toInt(type.substr(h + 1), n) || n < 1) throw Malformed("bad component index in " + spec);
        nth = static_cast<int>(n);
        type.resize(h);
    }
    if (!Registry::instance().find(type)) return nullptr;
    Component* comp = m_engine.scene() ? m_engine.scene()->findComponent(type, nth) : nullptr;
    (void)c;
    return comp;
}

SceneObject* Runner::ref(const Command& c, const std::string& r) {
    engine::Scene* scene = m_engine.scene();
    if (!scene) return nullptr;
    if (r.empty() || r[0] != '@') return scene->find(r);
    std::string spec = r.substr(1);
    std::string field;
    int index = -1;
    if (auto dot = spec.find('.'); dot != std::string::npos) {
        field = spec.substr(dot + 1);
        spec.resize(dot);
        if (auto br = field.find('['); br != std::string::npos) {
            long long n = 0;
            if (field.back() != ']' || !toInt(field.substr(br + 1, field.size() - br - 2), n) || n < 0)
                throw Malformed("bad index in " + r);
            index = static_cast<int>(n);
            field.resize(br);
        }
    }
    std::string unused;
    Component* comp = component(c, spec + ".x", unused);
    if (!comp) return nullptr;
    if (field.empty()) return comp->sceneObject();
    const TypeDesc* d = Registry::instance().find(comp->typeName());
    auto f = d->fields.find(field);
    if (f == d->fields.end()) throw Malformed(comp->typeName() + " has no field " + field);
    void* a = f->second.address(*comp);
    switch (f->second.kind) {
        case FieldKind::Object:
            return *static_cast<SceneObject**>(a);
        case FieldKind::Label: {
            auto* p = *static_cast<TextLabel**>(a);
            return p ? p->object() : nullptr;
        }
        case FieldKind::Image: {
            auto* p = *static_cast<Image**>(a);
            return p ? p->object() : nullptr;
        }
        case FieldKind::RawImage: {
            auto* p = *static_cast<RawImage**>(a);
            return p ? p->object() : nullptr;
        }
        case FieldKind::Button: {
            auto* p = *static_cast<Button**>(a);
            return p ? p->object() : nullptr;
        }
        case FieldKind::ObjectArray: {
            auto& v = *static_cast<std::vector<SceneObject*>*>(a);
            if (index < 0 || index >= static_cast<int>(v.size())) return nullptr;
            return v[static_cast<std::size_t>(index)];
        }
        default:
            throw Malformed(comp->typeName() + "." + field + " is not a reference");
    }
}

const std::vector<Runner::Verb>& Runner::verbs() {
    static const std::vector<Verb> v = {
        {"wait", 1, 1, &Runner::wait},
        {"frames", 1, 1, &Runner::frames},
        {"call", 1, 2, &Runner::call},
        {"tap", 1, 1, &Runner::tap},
        {"pointer", 0, 0, &Runner::pointer},
        {"press", 1, 1, &Runner::finger},
        {"slide", 1, 1, &Runner::finger},
        {"lift", 1, 1, &Runner::finger},
        {"swipe", 2, 2, &Runner::swipe},
        {"expect-in-view", 1, 1, &Runner::expectInView},
        {"expect-out-of-view", 1, 1, &Runner::expectInView},
        {"drag", 2, 3, &Runner::drag},
        {"key", 1, 1, &Runner::key},
        {"show", 1, 1, &Runner::showOrHide},
        {"hide", 1, 1, &Runner::showOrHide},
        {"place", 4, 4, &Runner::place},
        {"set-pref", 2, 2, &Runner::setPref},
        {"ads", 1, 8, &Runner::ads},
        {"links", 1, 1, &Runner::links},
        {"expect-log", 1, 1, &Runner::expectLog},
        {"expect-error", 1, 1, &Runner::expectLog},
        {"expect-no-log", 1, 1, &Runner::expectNoLog},
        {"expect-log-count", 2, 2, &Runner::expectCount},
        {"expect-event", 1, 1, &Runner::expectEvent},
        {"expect-event-count", 2, 2, &Runner::expectCount},
        {"expect-active", 1, 1, &Runner::expectActive},
        {"expect-inactive", 1, 1, &Runner::expectActive},
        {"expect-text", 2, 2, &Runner::expectText},
        {"expect-text-contains", 2, 2, &Runner::expectText},
        {"expect-text-count", 3, 3, &Runner::expectText},
        {"expect-fill", 2, 2, &Runner::expectFill},
        {"expect-color", 5, 5, &Runner::expectColor},
        {"expect-position", 4, 4, &Runner::expectPosition},
        {"expect-pref", 2, 2, &Runner::expectPref},
        {"expect-int", 2, 2, &Runner::expectValue},
        {"expect-flag", 2, 2, &Runner::expectValue},
        {"expect-field", 2, 2, &Runner::expectValue},
        {"expect-file", 1, 3, &Runner::expectFile},
        {"expect-no-file", 1, 1, &Runner::expectFile},
        {"expect-scene", 1, 1, &Runner::expectScene},
        {"screenshot", 1, 3, &Runner::screenshot},
        {"expect-focus", 1, 1, &Runner::expectFocus},
        {"expect-no-focus", 0, 0, &Runner::expectFocus},
        {"drop", 1, 1, &Runner::dropFile},
        {"choose-file", 1, 1, &Runner::chooserAnswer},
        {"expect-accessible", 1, 3, &Runner::accessible},
        {"expect-not-accessible", 1, 1, &Runner::accessible},
        {"accessible-press", 1, 1, &Runner::accessible},
    };
    return v;
}

const Runner::Verb* Runner::findVerb(std::string_view name) {
    for (const Verb& v : verbs())
        if (v.name == name) return &v;
    return nullptr;
}

std::optional<VerbArity> verbArity(std::string_view verb) {
    const Runner::Verb* v = Runner::findVerb(verb);
    if (!v) return std::nullopt;
    return VerbArity{v->minArgs, v->maxArgs};
}

std::string Runner::arg(const Command& c, std::size_t i) {
    return expand(c, c.args[i]);
}

double Runner::number(const Command& c, std::size_t i) {
    double v;
    if (!toDouble(c.args[i].text, v)) throw Malformed("expected a number, found " + c.args[i].text);
    return v;
}

long long Runner::integer(const Command& c, std::size_t i) {
    long long v;
    if (!toInt(c.args[i].text, v)) throw Malformed("expected a whole number, found " + c.args[i].text);
    return v;
}

std::string Runner::text(const Command& c, std::size_t i) {
    if (!c.args[i].quoted) throw Malformed("expected a quoted text, found " + c.args[i].text);
    return arg(c, i);
}

SceneObject* Runner::object(const Command& c, std::size_t i) {
    SceneObject* o = ref(c, c.args[i].text);
    if (!o) fail(c, "an object " + c.args[i].text, "found none");
    return o;
}

void Runner::wait(const Command& c) {
    const double s = number(c, 0);
    if (s < 0) throw Malformed("a wait cannot be negative");
    // The clock is the time of the last frame run; run whole frames until it has moved on by s.
    const auto steps = static_cast<std::int64_t>(std::ceil(s * 1e6 / static_cast<double>(m_opt.stepMicros) - 1e-9));
    const std::int64_t last = m_nextFrame == 0 ? 0 : m_nextFrame - 1;
    runFrames(last + steps + 1 - m_nextFrame);
}

void Runner::frames(const Command& c) {
    const long long n = integer(c, 0);
    if (n < 0) throw Malformed("a frame count cannot be negative");
    runFrames(n);
}

void Runner::call(const Command& c) {
    const auto& a = c.args;
    std::string op;
    const std::string spec = a[0].text;
    Component* comp = component(c, spec, op);
    const std::string type = spec.substr(0, spec.find_first_of(".#"));
    const TypeDesc* d = Registry::instance().find(type);
    if (!d) return fail(c, "a component type " + type, "found none");
    auto it = d->ops.find(op);
    if (it == d->ops.end()) return fail(c, "an operation " + spec, "found none");
    if (!it->second.classLevel && !comp)
        return fail(c, "a component " + spec.substr(0, spec.find('.')), "none in the scene");
    OpArg value;
    switch (it->second.arg) {
        case ArgKind::None:
            if (a.size() > 1) throw Malformed(spec + " takes no argument");
            break;
        case ArgKind::Int:
            if (a.size() < 2) throw Malformed(spec + " takes a whole number");
            value = integer(c, 1);
            break;
        case ArgKind::Text:
            if (a.size() < 2) throw Malformed(spec + " takes a text");
            value = text(c, 1);
            break;
        case ArgKind::Object: {
            if (a.size() < 2) throw Malformed(spec + " takes an object");
            SceneObject* o = object(c, 1);
            if (!o) return;
            value = o;
            break;
        }
    }
    auto play = it->second.call;
    Component* target = it->second.classLevel ? nullptr : comp;
    AliveToken alive = target ? target->alive() : AliveToken{};
    m_engine.queueInput([play, target, value, alive] {
        if (target && alive.expired()) return;
        play(target, value);
    });
}

void Runner::tap(const Command& c) {
    SceneObject* o = object(c, 0);
    if (!o) return;
    if (!o->button()) return fail(c, "a button on " + c.args[0].text, "the object has none");
    m_engine.queueInput([this, o, c] {
        if (!o->activeInHierarchy())
            return fail(c, "an active button " + c.args[0].text, "it is not active in the hierarchy");
        m_engine.pressButton(*o->button());
    });
}

void Runner::pointer(const Command&) {
    m_engine.queueInput([this] { m_engine.setPointerDown(); });
}

void Runner::drag(const Command& c) {
    SceneObject* o = object(c, 0);
    if (!o) return;
    const float dy = static_cast<float>(number(c, 1));
    const long long count = c.args.size() > 2 ? integer(c, 2) : 1;
    m_engine.queueInput([o, dy, count] {
        const auto comps = o->components();
        for (Component* k : comps) k->onDragStart();
        for (long long i = 0; i < count; ++i)
            for (Component* k : comps) k->onDrag({0, dy});
    });
}

void Runner::key(const Command& c) {
    const std::string& k = c.args[0].text;
    if (k == "back") return m_engine.queueInput([this] { m_engine.setBackKeyDown(); });
    if (!m_host) return fail(c, "the window's keyboard handling", "not available in this build");
    m_host->key(k);
}

void Runner::finger(const Command& c) {
    SceneObject* o = object(c, 0);
    if (!o) return;
    if (!m_host) return fail(c, "the window's pointer handling", "not available in this build");
    if (c.verb == "press")
        m_host->fingerDown(*o);
    else if (c.verb == "slide")
        m_host->fingerMove(*o);
    else
        m_host->fingerUp(*o);
}

void Runner::swipe(const Command& c) {
    SceneObject* o = object(c, 0);
    const double up = number(c, 1);
    if (!o) return;
    if (!m_host) return fail(c, "the window's pointer handling", "not available in this build");
    m_host->swipe(*o, up);
}

void Runner::expectInView(const Command& c) {
    SceneObject* o = object(c, 0);
    if (!o) return;
    if (!m_host) return fail(c, "the window's drawing", "not available in this build");
    const bool want = c.verb == "expect-in-view";
    if (m_host->inView(*o) != want)
        fail(c, c.args[0].text + (want ? " wholly on the screen" : " at least partly out of view"),
             want ? "it is not" : "it shows whole");
}

void Runner::expectFocus(const Command& c) {
    if (!m_host) return fail(c, "the window's keyboard handling", "not available in this build");
    const SceneObject* f = m_host->focused();
    if (c.verb == "expect-no-focus") {
        if (f) fail(c, "no focused button", "found " + f->path());
        return;
    }
    SceneObject* o = object(c, 0);
    if (!o) return;
    if (f != o) fail(c, "focus on " + o->path(), f ? "found " + f->path() : "found none");
}

void Runner::showOrHide(const Command& c) {
    SceneObject* o = object(c, 0);
    if (!o) return;
    const bool show = c.verb == "show";
    m_engine.queueInput([o, show] {
        if (show) {
            std::vector<SceneObject*> chain;
            for (SceneObject* p = o; p; p = p->parent()) chain.push_back(p);
            for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->setActive(true);
        } else {
            o->setActive(false);
        }
    });
}

void Runner::place(const Command& c) {
    SceneObject* o = object(c, 0);
    if (!o) return;
    const Vec3 p{static_cast<float>(number(c, 1)), static_cast<float>(number(c, 2)), static_cast<float>(number(c, 3))};
    m_engine.queueInput([o, p] { o->setLocalPosition(p); });
}

void Runner::setPref(const Command& c) {
    m_engine.prefs().setInt(arg(c, 0), static_cast<int>(integer(c, 1)));
}

void Runner::ads(const Command& c) {
    if (!m_ads) return fail(c, "the test ad networks", "not available in this build");
    std::vector<std::string> words;
    for (std::size_t i = 0; i < c.args.size(); ++i) words.push_back(arg(c, i));
    const std::string problem = m_ads->apply(words);
    if (!problem.empty()) throw Malformed(problem);
}

void Runner::links(const Command& c) {
    const std::string how = arg(c, 0);
    if (how != "open" && how != "fail") throw Malformed("links takes open or fail");
    m_linksOpen = how == "open";
}

void Runner::expectLog(const Command& c) {
    const auto& logs = m_engine.logHub().lines();
    const std::string want = text(c, 0);
    const bool errorOnly = c.verb == "expect-error";
    for (std::size_t i = m_logCursor; i < logs.size(); ++i)
        if ((!errorOnly || logs[i].level == engine::LogLevel::Error) && matches(want, logs[i].text)) {
            m_logCursor = i + 1;
            return;
        }
    fail(c, std::string(errorOnly ? "an error line " : "a log line ") + quote(want),
         "not found after line " + std::to_string(m_logCursor) + " of " + std::to_string(logs.size()));
}

void Runner::expectNoLog(const Command& c) {
    const auto& logs = m_engine.logHub().lines();
    const std::string want = text(c, 0);
    for (std::size_t i = m_logCursor; i < logs.size(); ++i)
        if (matches(want, logs[i].text))
            return fail(c, "no log line " + quote(want), "found at line " + std::to_string(i + 1));
}

void Runner::expectCount(const Command& c) {
    const std::string want = text(c, 0);
    const long long n = integer(c, 1);
    long long got = 0;
    if (c.verb == "expect-log-count") {
        for (const auto& l : m_engine.logHub().lines()) got += matches(want, l.text);
    } else {
        for (const auto& e : m_events) got += matches(want, e);
    }
    if (got != n) fail(c, std::to_string(n) + " lines " + quote(want), "found " + std::to_string(got));
}

void Runner::expectEvent(const Command& c) {
    const std::string want = text(c, 0);
    for (std::size_t i = m_eventCursor; i < m_events.size(); ++i)
        if (matches(want, m_events[i])) {
            m_eventCursor = i + 1;
            return;
        }
    std::string recent;
    for (std::size_t i = m_eventCursor; i < m_events.size() && i < m_eventCursor + 5; ++i)
        recent += (recent.empty() ? "" : ", ") + quote(m_events[i]);
    fail(c, "an event " + quote(want), "not found; next events: " + (recent.empty() ? "none" : recent));
}

void Runner::expectActive(const Command& c) {
    SceneObject* o = object(c, 0);
    if (!o) return;
    const bool want = c.verb == "expect-active";
    if (o->activeSelf() != want)
        fail(c, c.args[0].text + (want ? " shown" : " hidden"), want ? "it is hidden" : "it is shown");
}

void Runner::expectText(const Command& c) {
    SceneObject* o = object(c, 0);
    if (!o) return;
    if (!o->label()) return fail(c, "a text label on " + c.args[0].text, "it has none");
    const std::string want = text(c, 1);
    const std::string& got = o->label()->text();
    if (c.verb == "expect-text") {
        if (got != want) fail(c, "text " + quote(want), "found " + quote(got));
    } else if (c.verb == "expect-text-contains") {
        if (got.find(want) == std::string::npos) fail(c, "text containing " + quote(want), "found " + quote(got));
    } else {
        long long n = 0;
        if (!want.empty())
            for (std::size_t p = got.find(want); p != std::string::npos; p = got.find(want, p + want.size())) ++n;
        if (n != integer(c, 2)) fail(c, c.args[2].text + " times " + quote(want), "found " + std::to_string(n));
    }
}

void Runner::expectFill(const Command& c) {
    SceneObject* o = object(c, 0);
    if (!o) return;
    if (!o->image()) return fail(c, "an image on " + c.args[0].text, "it has none");
    const double want = number(c, 1);
    const float got = o->image()->fillAmount();
    if (std::fabs(static_cast<double>(got) - want) > 1e-7)
        fail(c, "fill " + c.args[1].text, "found " + formatNumber(got));
}

void Runner::expectColor(const Command& c) {
    SceneObject* o = object(c, 0);
    if (!o) return;
    Color col;
    if (o->label())
        col = o->label()->color();
    else if (o->image())
        col = o->image()->color();
    else if (o->rawImage())
        col = o->rawImage()->color();
    else
        return fail(c, "a label or image on " + c.args[0].text, "it has neither");
    const long long w[4] = {integer(c, 1), integer(c, 2), integer(c, 3), integer(c, 4)};
    const int g[4] = {channel(col.r), channel(col.g), channel(col.b), channel(col.a)};
    if (w[0] != g[0] || w[1] != g[1] || w[2] != g[2] || w[3] != g[3])
        fail(c, "colour " + c.args[1].text + " " + c.args[2].text + " " + c.args[3].text + " " + c.args[4].text,
             "found " + std::to_string(g[0]) + " " + std::to_string(g[1]) + " " + std::to_string(g[2]) + " " +
                 std::to_string(g[3]));
}

void Runner::expectPosition(const Command& c) {
    SceneObject* o = object(c, 0);
    if (!o) return;
    const Vec3 p = o->localPosition();
    const double w[3] = {number(c, 1), number(c, 2), number(c, 3)};
    if (std::fabs(p.x - w[0]) > 1e-3 || std::fabs(p.y - w[1]) > 1e-3 || std::fabs(p.z - w[2]) > 1e-3)
        fail(c, "position " + c.args[1].text + " " + c.args[2].text + " " + c.args[3].text,
             "found " + formatNumber(p.x) + " " + formatNumber(p.y) + " " + formatNumber(p.z));
}

void Runner::expectPref(const Command& c) {
    Prefs& prefs = m_engine.prefs();
    const std::string key = arg(c, 0);
    const std::string& want = c.args[1].text;
    if (want == "absent") {
        if (prefs.hasKey(key)) fail(c, "no stored " + key, "found " + std::to_string(prefs.getInt(key, 0)));
    } else if (const long long n = integer(c, 1); !prefs.hasKey(key)) {
        fail(c, key + " = " + want, "absent");
    } else if (prefs.getInt(key, 0) != n) {
        fail(c, key + " = " + want, "found " + std::to_string(prefs.getInt(key, 0)));
    }
}

void Runner::expectValue(const Command& c) {
    const std::string spec = c.args[0].text;
    const auto dot = spec.find('.');
    if (dot == std::string::npos) throw Malformed("expected Type.field, found " + spec);
    const std::string type = spec.substr(0, spec.find_first_of(".#"));
    const std::string field = spec.substr(dot + 1);
    const TypeDesc* d = Registry::instance().find(type);
    if (!d) return fail(c, "a component type " + type, "found none");
    std::optional<std::string> got;
    if (auto cf = d->classFields.find(field); cf != d->classFields.end())
        got = classValueText(cf->second());
    else if (c.verb == "expect-field")
        got = componentFieldText(c, spec, *d, field);
    if (!got) return fail(c, "a field " + spec, "found none");
    const std::string want = c.verb == "expect-field" ? arg(c, 1) : c.args[1].text;
    long long n;
    if (c.verb == "expect-int" && !toInt(want, n)) throw Malformed("expected a whole number, found " + want);
    if (c.verb == "expect-flag" && want != "true" && want != "false") throw Malformed("expected true or false");
    if (*got != want) fail(c, spec + " = " + want, "found " + *got);
}

std::optional<std::string> Runner::componentFieldText(const Command& c, const std::string& spec, const TypeDesc& d,
                                                      const std::string& field) {
    std::string member;
    Component* comp = component(c, spec, member);
    auto f = d.fields.find(field);
    if (!comp || f == d.fields.end()) return std::nullopt;
    void* p = f->second.address(*comp);
    if (f->second.kind == FieldKind::Text) return *static_cast<std::string*>(p);
    if (f->second.kind != FieldKind::Number) return std::nullopt;
    switch (f->second.num) {
        case FieldDesc::Num::Int:
            return std::to_string(*static_cast<int*>(p));
        case FieldDesc::Num::Float:
            return formatNumber(*static_cast<float*>(p));
        default:
            return formatNumber(*static_cast<double*>(p));
    }
}

void Runner::expectFile(const Command& c) {
    const std::string name = arg(c, 0);
    if (name.find("..") != std::string::npos) throw Malformed("a file name in app storage cannot contain '..'");
    const std::string path = m_engine.files().join(m_engine.files().storagePath(), name);
    const bool exists = std::filesystem::is_regular_file(path);
    if (c.verb == "expect-no-file") {
        if (exists) fail(c, "no file " + name + " in app storage", "it exists");
        return;
    }
    if (!exists) return fail(c, "a file " + name + " in app storage", "none");
    if (c.args.size() == 2) throw Malformed("expect-file NAME same-as ASSET");
    if (c.args.size() < 3) return;
    if (c.args[1].text != "same-as") throw Malformed("expected same-as");
    Bytes x, y;
    std::string e1, e2;
    const std::string asset = m_engine.files().join(m_engine.files().assetsPath(), arg(c, 2));
    if (!engine::readFile(path, x, e1) || !engine::readFile(asset, y, e2))
        fail(c, name + " equal to " + arg(c, 2), e1 + e2);
    else if (x != y)
        fail(c, name + " equal to " + arg(c, 2),
             std::to_string(x.size()) + " bytes against " + std::to_string(y.size()) + ", contents differ");
}

void Runner::expectScene(const Command& c) {
    const long long n = integer(c, 0);
    const int got = m_engine.scene() ? m_engine.scene()->index() : -1;
    if (got != n) fail(c, "scene " + c.args[0].text, "found " + std::to_string(got));
}

void Runner::screenshot(const Command& c) {
    if (!m_screenshot && !m_host) return fail(c, "a screenshot", "not available in this build");
    int width = 1080, height = 1920;
    if (c.args.size() == 3) {
        const long long w = integer(c, 1), h = integer(c, 2);
        if (w < 16 || h < 16 || w > 4320 || h > 7680) throw Malformed("a screenshot is 16x16 to 4320x7680 pixels");
        width = int(w), height = int(h);
    } else if (c.args.size() != 1) {
        throw Malformed("screenshot FILE [WIDTH HEIGHT]");
    }
    const std::string problem = m_host ? m_host->screenshot(arg(c, 0), width, height) : m_screenshot(arg(c, 0));
    if (!problem.empty()) fail(c, "a screenshot " + arg(c, 0), problem);
}

namespace {
// A relative path in a script names a file beside the script, wherever the runner was started.
std::string besideScript(const std::string& scriptFile, const std::string& path) {
    namespace fs = std::filesystem;
    if (path.empty() || fs::path(path).is_absolute()) return path;
    return (fs::absolute(scriptFile).parent_path() / path).lexically_normal().string();
}
}  // namespace

// `drop TEXT`: the file at that path is dropped onto the window, in the input step of the next frame.
void Runner::dropFile(const Command& c) {
    if (!c.args[0].quoted) throw Malformed("drop takes a quoted path");
    const std::string path = besideScript(m_opt.scriptFile, expand(c, c.args[0]));
    m_engine.queueInput([this, path] { m_engine.localIncoming().handIn(path); });
}

// `choose-file TEXT` / `choose-file cancel`: what the file chooser answers each later time it opens.
void Runner::chooserAnswer(const Command& c) {
    if (!c.args[0].quoted && c.args[0].text != "cancel") throw Malformed("choose-file takes a quoted path or cancel");
    m_chosenFile = c.args[0].quoted ? besideScript(m_opt.scriptFile, expand(c, c.args[0])) : std::string();
}

// The form of every argument, before anything runs: a malformed line is reported (exit 2) before
// the frames of the lines above it have been played. What names things (objects, components) is
// looked up when the line runs, as those things come and go with the scenes.
void Runner::checkArgs(const Command& c) {
    const std::string& v = c.verb;
    const std::size_t n = c.args.size();
    auto nonNegative = [&](std::size_t i, bool whole) {
        if (whole ? integer(c, i) < 0 : number(c, i) < 0)
            throw Malformed("expected 0 or more, found " + c.args[i].text);
    };
    auto quoted = [&](std::size_t i) { (void)text(c, i); };
    // Every quoted text must expand: an unknown ${NAME} is the script's fault, not the app's.
    for (std::size_t i = 0; i < n; ++i)
        if (c.args[i].quoted) (void)expandText(c.args[i].text);
    if (v == "wait") {
        nonNegative(0, false);
    } else if (v == "frames") {
        nonNegative(0, true);
    } else if (v == "drag") {
        number(c, 1);
        if (n > 2) integer(c, 2);
    } else if (v == "key") {
        const std::string& k = c.args[0].text;
        if (k != "back" && k != "tab" && k != "shift-tab" && k != "enter" && k != "escape" && k != "page-down" &&
            k != "page-up" && k != "end" && k != "home")
            throw Malformed("the keys are back, escape, tab, shift-tab, enter, page-down, page-up, end and home");
    } else if (v == "swipe") {
        number(c, 1);
    } else if (v == "place" || v == "expect-position") {
        for (std::size_t i = 1; i < n; ++i) number(c, i);
    } else if (v == "set-pref") {
        integer(c, 1);
    } else if (v == "links") {
        if (c.args[0].text != "open" && c.args[0].text != "fail") throw Malformed("links takes open or fail");
    } else if (v == "ads") {
        if (c.args[0].text != "admob" && c.args[0].text != "velto")
            throw Malformed("ads: unknown network '" + c.args[0].text + "' (expected admob or velto)");
        if (m_ads) {
            std::vector<std::string> words;
            for (std::size_t i = 0; i < n; ++i) words.push_back(arg(c, i));
            if (const std::string problem = m_ads->check(words); !problem.empty()) throw Malformed(problem);
        }
    } else if (v == "expect-log" || v == "expect-error" || v == "expect-no-log" || v == "expect-event") {
        quoted(0);
    } else if (v == "expect-log-count" || v == "expect-event-count") {
        quoted(0);
        nonNegative(1, true);
    } else if (v == "expect-text" || v == "expect-text-contains") {
        quoted(1);
    } else if (v == "expect-text-count") {
        quoted(1);
        nonNegative(2, true);
    } else if (v == "expect-fill") {
        number(c, 1);
    } else if (v == "expect-color") {
        for (std::size_t i = 1; i < n; ++i) integer(c, i);
    } else if (v == "expect-pref") {
        if (c.args[1].text != "absent") integer(c, 1);
    } else if (v == "expect-int") {
        integer(c, 1);
    } else if (v == "expect-flag") {
        if (c.args[1].text != "true" && c.args[1].text != "false") throw Malformed("expected true or false");
    } else if (v == "expect-file") {
        if (n == 2) throw Malformed("expect-file NAME same-as ASSET");
        if (n == 3 && c.args[1].text != "same-as") throw Malformed("expected same-as");
    } else if (v == "screenshot") {
        if (n == 2) throw Malformed("screenshot FILE [WIDTH HEIGHT]");
        if (n == 3) {
            const long long w = integer(c, 1), h = integer(c, 2);
            if (w < 16 || h < 16 || w > 4320 || h > 7680) throw Malformed("a screenshot is 16x16 to 4320x7680 pixels");
        }
    } else if (v == "expect-accessible" || v == "expect-not-accessible" || v == "accessible-press") {
        quoted(0);
        static const std::set<std::string> roles = {"button", "text", "picture", "dialog", "list", "notification"};
        if (n > 1 && !roles.count(c.args[1].text))
            throw Malformed("the roles are button, text, picture, dialog, list and notification");
        static const std::set<std::string> states = {"locked", "unlocked", "selected", "unselected"};
        if (n > 2 && !states.count(c.args[2].text))
            throw Malformed("expected locked, unlocked, selected or unselected, found " + c.args[2].text);
    } else if (v == "drop") {
        if (!c.args[0].quoted) throw Malformed("drop takes a quoted path");
    } else if (v == "choose-file") {
        if (!c.args[0].quoted && c.args[0].text != "cancel")
            throw Malformed("choose-file takes a quoted path or cancel");
    } else if (v == "call") {
        // The operation's argument kind is known from the registry.
        const std::string& spec = c.args[0].text;
        const auto dot = spec.find('.');
        if (dot == std::string::npos) throw Malformed("expected Type.name, found " + spec);
        const std::string type = spec.substr(0, spec.find_first_of(".#"));
        const TypeDesc* d = Registry::instance().find(type);
        const auto it = d ? d->ops.find(spec.substr(dot + 1)) : decltype(d->ops.end()){};
        if (d && it != d->ops.end()) {
            switch (it->second.arg) {
                case ArgKind::None:
                    if (n > 1) throw Malformed(spec + " takes no argument");
                    break;
                case ArgKind::Int:
                    if (n < 2) throw Malformed(spec + " takes a whole number");
                    integer(c, 1);
                    break;
                case ArgKind::Text:
                    if (n < 2) throw Malformed(spec + " takes a text");
                    quoted(1);
                    break;
                case ArgKind::Object:
                    if (n < 2) throw Malformed(spec + " takes an object");
                    break;
            }
        }
    }
}

namespace {
const char* roleName(AccessibleRole r) {
    switch (r) {
        case AccessibleRole::Button:
            return "button";
        case AccessibleRole::Text:
            return "text";
        case AccessibleRole::Picture:
            return "picture";
        case AccessibleRole::Dialog:
            return "dialog";
        case AccessibleRole::List:
            return "list";
        case AccessibleRole::Notification:
            return "notification";
    }
    return "?";
}
}  // namespace

void Runner::accessible(const Command& c) {
    const std::string name = text(c, 0);
    m_accessible->update(m_host ? m_host->focused() : nullptr);
    const AccessibleElement* e = m_accessible->find(name);
    auto listing = [&] {
        std::string all;
        for (const AccessibleElement& x : m_accessible->elements())
            if (all.size() < 600)
                all += (all.empty() ? "" : ", ") + std::string(roleName(x.role)) + " " + quote(x.name);
        return all.empty() ? std::string("an empty tree") : all;
    };
    if (c.verb == "expect-not-accessible") {
        if (e) fail(c, "no element " + quote(name), std::string("found a ") + roleName(e->role));
        return;
    }
    if (!e) return fail(c, "an element " + quote(name), "the tree holds " + listing());
    if (c.verb == "expect-accessible") {
        if (c.args.size() > 1 && arg(c, 1) != roleName(e->role))
            fail(c, quote(name) + " as a " + arg(c, 1), std::string("a ") + roleName(e->role));
        const std::string state = c.args.size() > 2 ? arg(c, 2) : std::string();
        if ((state == "locked" || state == "unlocked") && (state == "locked") != e->locked)
            fail(c, quote(name) + " " + state, e->locked ? "locked" : "not locked");
        if ((state == "selected" || state == "unselected") && (state == "selected") != e->selected)
            fail(c, quote(name) + " " + state, e->selected ? "selected" : "not selected");
        return;
    }
    if (!m_accessible->press(e->id)) fail(c, "a press of " + quote(name), std::string("a ") + roleName(e->role));
}

int Runner::run(const std::string& scriptText) {
    std::vector<Command> cmds;
    try {
        cmds = parseScenario(m_opt.scriptFile, scriptText);
    } catch (const ScenarioError& e) {
        m_err << e.what() << std::endl;
        return 2;
    }
    for (const Command& c : cmds)
        if (c.verb.find("accessible") != std::string::npos && !m_accessible) {
            m_accessible = std::make_unique<engine::AccessibleScene>(m_engine);
            m_accessible->update(m_host ? m_host->focused() : nullptr);
        }
    for (const Command& c : cmds) {
        try {
            checkArgs(c);
        } catch (const Malformed& e) {
            m_err << m_opt.scriptFile << ":" << c.line << ": " << e.what() << std::endl;
            return 2;
        }
    }
    for (const Command& c : cmds) {
        try {
            (this->*findVerb(c.verb)->play)(c);
        } catch (const Malformed& e) {
            m_err << m_opt.scriptFile << ":" << c.line << ": " << e.what() << std::endl;
            return 2;
        }
    }
    m_out.flush();
    return m_failures ? 1 : 0;
}

}  // namespace runner
