#include "scenario.h"

#include <map>

namespace runner {

namespace {

// verb -> allowed argument counts (min, max); quoted/unquoted checked when run.
const std::map<std::string, std::pair<int, int>>& verbs() {
    static const std::map<std::string, std::pair<int, int>> v = {
        {"wait", {1, 1}},
        {"frames", {1, 1}},
        {"call", {1, 2}},
        {"tap", {1, 1}},
        {"pointer", {0, 0}},
        {"press", {1, 1}},
        {"slide", {1, 1}},
        {"lift", {1, 1}},
        {"drag", {2, 3}},
        {"key", {1, 1}},
        {"show", {1, 1}},
        {"hide", {1, 1}},
        {"place", {4, 4}},
        {"set-pref", {2, 2}},
        {"ads", {1, 8}},
        {"expect-log", {1, 1}},
        {"expect-error", {1, 1}},
        {"expect-no-log", {1, 1}},
        {"expect-log-count", {2, 2}},
        {"expect-event", {1, 1}},
        {"expect-event-count", {2, 2}},
        {"expect-active", {1, 1}},
        {"expect-inactive", {1, 1}},
        {"expect-text", {2, 2}},
        {"expect-text-contains", {2, 2}},
        {"expect-text-count", {3, 3}},
        {"expect-fill", {2, 2}},
        {"expect-color", {5, 5}},
        {"expect-position", {4, 4}},
        {"expect-pref", {2, 2}},
        {"expect-int", {2, 2}},
        {"expect-flag", {2, 2}},
        {"expect-field", {2, 2}},
        {"expect-file", {1, 3}},
        {"expect-no-file", {1, 1}},
        {"expect-scene", {1, 1}},
        {"screenshot", {1, 3}},
        {"expect-focus", {1, 1}},
        {"expect-no-focus", {0, 0}},
    };
    return v;
}

}  // namespace

std::vector<Command> parseScenario(const std::string& file, const std::string& text) {
    std::vector<Command> out;
    int lineNo = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        auto fail = [&](const std::string& m) { throw ScenarioError(file + ":" + std::to_string(lineNo) + ": " + m); };
        Command c;
        c.line = lineNo;
        std::vector<Token> toks;
        for (std::size_t i = 0; i < line.size();) {
            const char ch = line[i];
            if (ch == ' ' || ch == '\t' || ch == '\r') {
                ++i;
                continue;
            }
            if (ch == '#') break;
            Token t;
            if (ch == '"') {
                t.quoted = true;
                ++i;
                bool closed = false;
                while (i < line.size()) {
                    const char q = line[i++];
                    if (q == '"') {
                        closed = true;
                        break;
                    }
                    if (q == '\\') {
                        if (i >= line.size()) fail("a backslash ends the line");
                        const char esc = line[i++];
                        if (esc == 'n')
                            t.text += '\n';
                        else if (esc == '"' || esc == '\\')
                            t.text += esc;
                        else
                            fail(std::string("unknown escape \\") + esc);
                    } else {
                        t.text += q;
                    }
                }
                if (!closed) fail("a quoted text is not closed");
                if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                    fail("expected a space after a quoted text");
            } else {
                while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                    if (line[i] == '"') fail("a quote inside a word");
                    t.text += line[i++];
                }
            }
            toks.push_back(std::move(t));
        }
        if (toks.empty()) {
            if (end == text.size()) break;
            continue;
        }
        if (toks[0].quoted) fail("a line starts with a command, not a text");
        c.verb = toks[0].text;
        const auto it = verbs().find(c.verb);
        if (it == verbs().end()) fail("unknown command '" + c.verb + "'");
        c.args.assign(toks.begin() + 1, toks.end());
        const int n = static_cast<int>(c.args.size());
        if (n < it->second.first || n > it->second.second)
            fail("'" + c.verb + "' takes " +
                 (it->second.first == it->second.second
                      ? std::to_string(it->second.first)
                      : std::to_string(it->second.first) + " to " + std::to_string(it->second.second)) +
                 " argument(s), found " + std::to_string(n));
        out.push_back(std::move(c));
        if (end == text.size()) break;
    }
    return out;
}

}  // namespace runner
