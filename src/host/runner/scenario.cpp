#include "scenario.h"

namespace runner {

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
        const auto arity = verbArity(c.verb);
        if (!arity) fail("unknown command '" + c.verb + "'");
        c.args.assign(toks.begin() + 1, toks.end());
        const int n = static_cast<int>(c.args.size());
        if (n < arity->min || n > arity->max)
            fail("'" + c.verb + "' takes " +
                 (arity->min == arity->max ? std::to_string(arity->min)
                                           : std::to_string(arity->min) + " to " + std::to_string(arity->max)) +
                 " argument(s), found " + std::to_string(n));
        out.push_back(std::move(c));
        if (end == text.size()) break;
    }
    return out;
}

}  // namespace runner
