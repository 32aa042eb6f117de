#pragma once
// Scenario scripts: one command a line, '#' starts a comment.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace runner {

struct Token {
    std::string text;
    bool quoted = false;
};

struct Command {
    int line = 0;
    std::string verb;
    std::vector<Token> args;
};

class ScenarioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How many arguments a verb takes; none for an unknown verb. The runner's table of verbs answers.
struct VerbArity {
    int min, max;
};
std::optional<VerbArity> verbArity(std::string_view verb);

// Parses the whole script; throws ScenarioError "FILE:LINE: message" for a malformed one.
std::vector<Command> parseScenario(const std::string& file, const std::string& text);

}  // namespace runner
