#pragma once
// The app log: plain lines, fanned out to the sinks (console, memory, the runner).
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "../platform/services.h"

namespace engine {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class LogHub final : public Log {
public:
    using Sink = std::function<void(const LogLine&)>;
    void info(std::string_view line) override { write(LogLevel::Info, line); }
    void error(std::string_view line) override { write(LogLevel::Error, line); }
    void addSink(Sink s) { m_sinks.push_back(std::move(s)); }
    // Keeps every line in memory as well (tests and the runner read them back).
    const std::vector<LogLine>& lines() const { return m_lines; }
    void clear() { m_lines.clear(); }

private:
    void write(LogLevel level, std::string_view line) {
        LogLine l{level, std::string(line)};
        for (auto& s : m_sinks) s(l);
        m_lines.push_back(std::move(l));
    }
    std::vector<Sink> m_sinks;
    std::vector<LogLine> m_lines;
};

}  // namespace engine
