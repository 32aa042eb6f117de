#include "runner.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/files.h"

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
    if (auto* d = std::get_if<double>(&v)) return engine::formatNumber(*d);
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
}

Runner::~Runner() {
    m_engine.setEventSink({});
}

void Runner::fail(const Command& c, const std::string& expected, const std::string& found) {
    ++m_failures;
    m_err << m_opt.scriptFile << ":" << c.line << ": " << expected << "; " << found << std::endl;
}

void Runner::runFrames(std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) {
        m_engine.frame(m_nextFrame * m_opt.stepMicros);
        ++m_nextFrame;
    }
}

std::string Runner::expand(const Command& c, const Token& t) {
    if (!t.quoted) return t.text;
    std::string out;
    const std::string& s = t.text;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '$' && i + 1 < s.size() && s[i + 1] == '{') {
            const auto close = s.find('}', i);
            if (close == std::string::npos) throw Malformed("'${' without '}'");
            const std::string name = s.substr(i + 2, close - i - 2);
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
            } else {
                throw Malformed("unknown expansion ${" + name + "}");
            }
            i = close;
        } else {
            out += s[i];
        }
    }
    (void)c;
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

void Runner::exec(const Command& c) {
    const auto& a = c.args;
    auto arg = [&](std::size_t i) { return expand(c, a[i]); };
    auto num = [&](std::size_t i) {
        double v;
        if (!toDouble(a[i].text, v)) throw Malformed("expected a number, found " + a[i].text);
        return v;
    };
    auto integer = [&](std::size_t i) {
        long long v;
        if (!toInt(a[i].text, v)) throw Malformed("expected a whole number, found " + a[i].text);
        return v;
    };
    auto text = [&](std::size_t i) {
        if (!a[i].quoted) throw Malformed("expected a quoted text, found " + a[i].text);
        return arg(i);
    };
    auto object = [&](std::size_t i) -> SceneObject* {
        SceneObject* o = ref(c, a[i].text);
        if (!o) fail(c, "an object " + a[i].text, "found none");
        return o;
    };
    const std::string& v = c.verb;
    const auto& logs = m_engine.logHub().lines();

    if (v == "wait") {
        const double s = num(0);
        if (s < 0) throw Malformed("a wait cannot be negative");
        // The clock is the time of the last frame run; run whole frames until it has moved on by s.
        const auto steps = static_cast<std::int64_t>(std::ceil(s * 1e6 / static_cast<double>(m_opt.stepMicros) - 1e-9));
        const std::int64_t last = m_nextFrame == 0 ? 0 : m_nextFrame - 1;
        runFrames(last + steps + 1 - m_nextFrame);
    } else if (v == "frames") {
        const long long n = integer(0);
        if (n < 0) throw Malformed("a frame count cannot be negative");
        runFrames(n);
    } else if (v == "call") {
        std::string op;
        const std::string spec = a[0].text;
        Component* comp = component(c, spec, op);
        const std::string type = spec.substr(0, spec.find_first_of(".#"));
        const TypeDesc* d = Registry::instance().find(type);
        if (!d) {
            fail(c, "a component type " + type, "found none");
            return;
        }
        auto it = d->ops.find(op);
        if (it == d->ops.end()) {
            fail(c, "an operation " + spec, "found none");
            return;
        }
        if (!it->second.classLevel && !comp) {
            fail(c, "a component " + spec.substr(0, spec.find('.')), "none in the scene");
            return;
        }
        OpArg value;
        switch (it->second.arg) {
            case ArgKind::None:
                if (a.size() > 1) throw Malformed(spec + " takes no argument");
                break;
            case ArgKind::Int:
                if (a.size() < 2) throw Malformed(spec + " takes a whole number");
                value = integer(1);
                break;
            case ArgKind::Text:
                if (a.size() < 2) throw Malformed(spec + " takes a text");
                value = text(1);
                break;
            case ArgKind::Object: {
                if (a.size() < 2) throw Malformed(spec + " takes an object");
                SceneObject* o = object(1);
                if (!o) return;
                value = o;
                break;
            }
        }
        auto call = it->second.call;
        Component* target = it->second.classLevel ? nullptr : comp;
        AliveToken alive = target ? target->alive() : AliveToken{};
        m_engine.queueInput([call, target, value, alive] {
            if (target && alive.expired()) return;
            call(target, value);
        });
    } else if (v == "tap") {
        SceneObject* o = object(0);
        if (!o) return;
        if (!o->button()) {
            fail(c, "a button on " + a[0].text, "the object has none");
            return;
        }
        const Command copy = c;
        m_engine.queueInput([this, o, copy] {
            if (!o->activeInHierarchy()) {
                fail(copy, "an active button " + copy.args[0].text, "it is not active in the hierarchy");
                return;
            }
            m_engine.pressButton(*o->button());
        });
    } else if (v == "pointer") {
        m_engine.queueInput([this] { m_engine.setPointerDown(); });
    } else if (v == "drag") {
        SceneObject* o = object(0);
        if (!o) return;
        const float dy = static_cast<float>(num(1));
        const long long count = a.size() > 2 ? integer(2) : 1;
        m_engine.queueInput([o, dy, count] {
            const auto comps = o->components();
            for (Component* k : comps) k->onDragStart();
            for (long long i = 0; i < count; ++i)
                for (Component* k : comps) k->onDrag({0, dy});
        });
    } else if (v == "key") {
        if (a[0].text == "back") {
            m_engine.queueInput([this] { m_engine.setBackKeyDown(); });
            return;
        }
        if (a[0].text != "tab" && a[0].text != "shift-tab" && a[0].text != "enter" && a[0].text != "escape")
            throw Malformed("the keys are back, escape, tab, shift-tab and enter");
        if (!m_host) {
            fail(c, "the window's keyboard handling", "not available in this build");
            return;
        }
        m_host->key(a[0].text);
    } else if (v == "press" || v == "slide" || v == "lift") {
        SceneObject* o = object(0);
        if (!o) return;
        if (!m_host) {
            fail(c, "the window's pointer handling", "not available in this build");
            return;
        }
        if (v == "press")
            m_host->fingerDown(*o);
        else if (v == "slide")
            m_host->fingerMove(*o);
        else
            m_host->fingerUp(*o);
    } else if (v == "expect-focus" || v == "expect-no-focus") {
        if (!m_host) {
            fail(c, "the window's keyboard handling", "not available in this build");
            return;
        }
        const SceneObject* f = m_host->focused();
        if (v == "expect-no-focus") {
            if (f) fail(c, "no focused button", "found " + f->path());
            return;
        }
        SceneObject* o = object(0);
        if (!o) return;
        if (f != o) fail(c, "focus on " + o->path(), f ? "found " + f->path() : "found none");
    } else if (v == "show" || v == "hide") {
        SceneObject* o = object(0);
        if (!o) return;
        const bool show = v == "show";
        m_engine.queueInput([o, show] {
            if (show) {
                std::vector<SceneObject*> chain;
                for (SceneObject* p = o; p; p = p->parent()) chain.push_back(p);
                for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->setActive(true);
            } else {
                o->setActive(false);
            }
        });
    } else if (v == "place") {
        SceneObject* o = object(0);
        if (!o) return;
        const Vec3 p{static_cast<float>(num(1)), static_cast<float>(num(2)), static_cast<float>(num(3))};
        m_engine.queueInput([o, p] { o->setLocalPosition(p); });
    } else if (v == "set-pref") {
        m_engine.prefs().setInt(arg(0), static_cast<int>(integer(1)));
    } else if (v == "ads") {
        if (!m_ads) {
            fail(c, "the test ad networks", "not available in this build");
            return;
        }
        std::vector<std::string> words;
        for (std::size_t i = 0; i < a.size(); ++i) words.push_back(arg(i));
        const std::string problem = m_ads->apply(words);
        if (!problem.empty()) throw Malformed(problem);
    } else if (v == "expect-log" || v == "expect-error") {
        const std::string want = text(0);
        const bool errorOnly = v == "expect-error";
        for (std::size_t i = m_logCursor; i < logs.size(); ++i)
            if ((!errorOnly || logs[i].level == engine::LogLevel::Error) && matches(want, logs[i].text)) {
                m_logCursor = i + 1;
                return;
            }
        fail(c, std::string(errorOnly ? "an error line " : "a log line ") + quote(want),
             "not found after line " + std::to_string(m_logCursor) + " of " + std::to_string(logs.size()));
    } else if (v == "expect-no-log") {
        const std::string want = text(0);
        for (std::size_t i = m_logCursor; i < logs.size(); ++i)
            if (matches(want, logs[i].text)) {
                fail(c, "no log line " + quote(want), "found at line " + std::to_string(i + 1));
                return;
            }
    } else if (v == "expect-log-count" || v == "expect-event-count") {
        const std::string want = text(0);
        const long long n = integer(1);
        long long got = 0;
        if (v == "expect-log-count") {
            for (const auto& l : logs) got += matches(want, l.text);
        } else {
            for (const auto& e : m_events) got += matches(want, e);
        }
        if (got != n) fail(c, std::to_string(n) + " lines " + quote(want), "found " + std::to_string(got));
    } else if (v == "expect-event") {
        const std::string want = text(0);
        for (std::size_t i = m_eventCursor; i < m_events.size(); ++i)
            if (matches(want, m_events[i])) {
                m_eventCursor = i + 1;
                return;
            }
        std::string recent;
        for (std::size_t i = m_eventCursor; i < m_events.size() && i < m_eventCursor + 5; ++i)
            recent += (recent.empty() ? "" : ", ") + quote(m_events[i]);
        fail(c, "an event " + quote(want), "not found; next events: " + (recent.empty() ? "none" : recent));
    } else if (v == "expect-active" || v == "expect-inactive") {
        SceneObject* o = object(0);
        if (!o) return;
        const bool want = v == "expect-active";
        if (o->activeSelf() != want)
            fail(c, a[0].text + (want ? " shown" : " hidden"), want ? "it is hidden" : "it is shown");
    } else if (v == "expect-text" || v == "expect-text-contains" || v == "expect-text-count") {
        SceneObject* o = object(0);
        if (!o) return;
        if (!o->label()) {
            fail(c, "a text label on " + a[0].text, "it has none");
            return;
        }
        const std::string want = text(1);
        const std::string& got = o->label()->text();
        if (v == "expect-text") {
            if (got != want) fail(c, "text " + quote(want), "found " + quote(got));
        } else if (v == "expect-text-contains") {
            if (got.find(want) == std::string::npos) fail(c, "text containing " + quote(want), "found " + quote(got));
        } else {
            long long n = 0;
            if (!want.empty())
                for (std::size_t p = got.find(want); p != std::string::npos; p = got.find(want, p + want.size())) ++n;
            if (n != integer(2)) fail(c, a[2].text + " times " + quote(want), "found " + std::to_string(n));
        }
    } else if (v == "expect-fill") {
        SceneObject* o = object(0);
        if (!o) return;
        if (!o->image()) {
            fail(c, "an image on " + a[0].text, "it has none");
            return;
        }
        const double want = num(1);
        const float got = o->image()->fillAmount();
        if (std::fabs(static_cast<double>(got) - want) > 1e-7)
            fail(c, "fill " + a[1].text, "found " + engine::formatNumber(got));
    } else if (v == "expect-color") {
        SceneObject* o = object(0);
        if (!o) return;
        Color col;
        if (o->label())
            col = o->label()->color();
        else if (o->image())
            col = o->image()->color();
        else if (o->rawImage())
            col = o->rawImage()->color();
        else {
            fail(c, "a label or image on " + a[0].text, "it has neither");
            return;
        }
        const long long w[4] = {integer(1), integer(2), integer(3), integer(4)};
        const int g[4] = {channel(col.r), channel(col.g), channel(col.b), channel(col.a)};
        if (w[0] != g[0] || w[1] != g[1] || w[2] != g[2] || w[3] != g[3])
            fail(c, "colour " + a[1].text + " " + a[2].text + " " + a[3].text + " " + a[4].text,
                 "found " + std::to_string(g[0]) + " " + std::to_string(g[1]) + " " + std::to_string(g[2]) + " " +
                     std::to_string(g[3]));
    } else if (v == "expect-position") {
        SceneObject* o = object(0);
        if (!o) return;
        const Vec3 p = o->localPosition();
        const double w[3] = {num(1), num(2), num(3)};
        if (std::fabs(p.x - w[0]) > 1e-3 || std::fabs(p.y - w[1]) > 1e-3 || std::fabs(p.z - w[2]) > 1e-3)
            fail(c, "position " + a[1].text + " " + a[2].text + " " + a[3].text,
                 "found " + engine::formatNumber(p.x) + " " + engine::formatNumber(p.y) + " " +
                     engine::formatNumber(p.z));
    } else if (v == "expect-pref") {
        const std::string key = arg(0);
        if (a[1].text == "absent") {
            if (m_engine.prefs().hasKey(key))
                fail(c, "no stored " + key, "found " + std::to_string(m_engine.prefs().getInt(key, 0)));
        } else {
            const long long want = integer(1);
            if (!m_engine.prefs().hasKey(key))
                fail(c, key + " = " + a[1].text, "absent");
            else if (m_engine.prefs().getInt(key, 0) != want)
                fail(c, key + " = " + a[1].text, "found " + std::to_string(m_engine.prefs().getInt(key, 0)));
        }
    } else if (v == "expect-int" || v == "expect-flag" || v == "expect-field") {
        const std::string spec = a[0].text;
        const auto dot = spec.find('.');
        if (dot == std::string::npos) throw Malformed("expected Type.field, found " + spec);
        std::string type = spec.substr(0, spec.find_first_of(".#"));
        const std::string field = spec.substr(dot + 1);
        const TypeDesc* d = Registry::instance().find(type);
        if (!d) {
            fail(c, "a component type " + type, "found none");
            return;
        }
        std::string got;
        bool found = false;
        if (auto cf = d->classFields.find(field); cf != d->classFields.end()) {
            got = classValueText(cf->second());
            found = true;
        } else if (v == "expect-field") {
            std::string member;
            Component* comp = component(c, spec, member);
            auto f = d->fields.find(field);
            if (comp && f != d->fields.end()) {
                void* p = f->second.address(*comp);
                if (f->second.kind == FieldKind::Text)
                    got = *static_cast<std::string*>(p), found = true;
                else if (f->second.kind == FieldKind::Number) {
                    found = true;
                    if (f->second.num == FieldDesc::Num::Int)
                        got = std::to_string(*static_cast<int*>(p));
                    else if (f->second.num == FieldDesc::Num::Float)
                        got = engine::formatNumber(*static_cast<float*>(p));
                    else
                        got = engine::formatNumber(*static_cast<double*>(p));
                }
            }
        }
        if (!found) {
            fail(c, "a field " + spec, "found none");
            return;
        }
        std::string want = v == "expect-field" ? arg(1) : a[1].text;
        if (v == "expect-int") {
            long long n;
            if (!toInt(want, n)) throw Malformed("expected a whole number, found " + want);
        }
        if (v == "expect-flag" && want != "true" && want != "false") throw Malformed("expected true or false");
        if (got != want) fail(c, spec + " = " + want, "found " + got);
    } else if (v == "expect-file" || v == "expect-no-file") {
        const std::string name = arg(0);
        if (name.find("..") != std::string::npos) throw Malformed("a file name in app storage cannot contain '..'");
        const std::string path = m_engine.files().join(m_engine.files().storagePath(), name);
        const bool exists = std::filesystem::is_regular_file(path);
        if (v == "expect-no-file") {
            if (exists) fail(c, "no file " + name + " in app storage", "it exists");
            return;
        }
        if (!exists) {
            fail(c, "a file " + name + " in app storage", "none");
            return;
        }
        if (a.size() == 2) throw Malformed("expect-file NAME same-as ASSET");
        if (a.size() == 3) {
            if (a[1].text != "same-as") throw Malformed("expected same-as");
            Bytes x, y;
            std::string e1, e2;
            const std::string asset = m_engine.files().join(m_engine.files().assetsPath(), arg(2));
            if (!engine::readFile(path, x, e1) || !engine::readFile(asset, y, e2))
                fail(c, name + " equal to " + arg(2), e1 + e2);
            else if (x != y)
                fail(c, name + " equal to " + arg(2),
                     std::to_string(x.size()) + " bytes against " + std::to_string(y.size()) + ", contents differ");
        }
    } else if (v == "expect-scene") {
        const long long n = integer(0);
        const int got = m_engine.scene() ? m_engine.scene()->index() : -1;
        if (got != n) fail(c, "scene " + a[0].text, "found " + std::to_string(got));
    } else if (v == "screenshot") {
        if (!m_screenshot && !m_host) {
            fail(c, "a screenshot", "not available in this build");
            return;
        }
        int width = 1080, height = 1920;
        if (a.size() == 3) {
            const long long w = integer(1), h = integer(2);
            if (w < 16 || h < 16 || w > 4320 || h > 7680) throw Malformed("a screenshot is 16x16 to 4320x7680 pixels");
            width = int(w), height = int(h);
        } else if (a.size() != 1) {
            throw Malformed("screenshot FILE [WIDTH HEIGHT]");
        }
        const std::string problem = m_host ? m_host->screenshot(arg(0), width, height) : m_screenshot(arg(0));
        if (!problem.empty()) fail(c, "a screenshot " + arg(0), problem);
    }
}

int Runner::run(const std::string& scriptText) {
    std::vector<Command> cmds;
    try {
        cmds = parseScenario(m_opt.scriptFile, scriptText);
    } catch (const ScenarioError& e) {
        m_err << e.what() << std::endl;
        return 2;
    }
    for (const Command& c : cmds) {
        try {
            exec(c);
        } catch (const Malformed& e) {
            m_err << m_opt.scriptFile << ":" << c.line << ": " << e.what() << std::endl;
            return 2;
        }
    }
    m_out.flush();
    return m_failures ? 1 : 0;
}

}  // namespace runner
