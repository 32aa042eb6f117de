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
    // The first output also gets the lines written before there was one (a damaged or locked
    // preference store is found while the engine is built, before the host has attached its output).
    void addSink(Sink s) {
        if (m_sinks.empty())
            for (const auto& l : m_backlog) s(l);
        m_backlog.clear();
        m_sinks.push_back(std::move(s));
    }
    // Keeps every line in memory as well (tests and the runner read them back).
    const std::vector<LogLine>& lines() const { return m_lines; }
    void clear() { m_lines.clear(); }

private:
    void write(LogLevel level, std::string_view line) {
        LogLine l{level, std::string(line)};
        for (auto& s : m_sinks) s(l);
        if (m_sinks.empty()) m_backlog.push_back(l);
        m_lines.push_back(std::move(l));
    }
    std::vector<Sink> m_sinks;
    std::vector<LogLine> m_lines;
    std::vector<LogLine> m_backlog;  // written while there was no output yet
};

}  // namespace engine
