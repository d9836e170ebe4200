#pragma once
// The developer log. Players never see it; tests capture it and the run report lists its errors.

#include <fmt/format.h>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tb {

enum class LogLevel { Debug, Info, Warning, Error };
// "debug", "info", "warning", "error": the prefix of a log line.
const char* LogLevelName(LogLevel level);

class Log {
public:
    static void Write(LogLevel level, std::string_view text);

    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    template <class... A>
    static void Infof(fmt::format_string<A...> f, A&&... a) {
        Info(fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    static void Warningf(fmt::format_string<A...> f, A&&... a) {
        Warning(fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    static void Errorf(fmt::format_string<A...> f, A&&... a) {
        Error(fmt::format(f, std::forward<A>(a)...));
    }

    // Lines below this level are dropped before reaching the console (they are still captured).
    static void SetConsoleLevel(LogLevel level);
    // Every error logged since start (or the last ClearErrors), for the run report.
    static const std::vector<std::string>& Errors();
    static void ClearErrors();

    using Sink = std::function<void(LogLevel, std::string_view)>;
    // Adds a listener; returns an id for RemoveSink. Tests use this to capture lines.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

// Collects every log line while alive; the usual way tests check what was logged.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        LogLevel level;
        std::string text;
    };
    const std::vector<Line>& lines() const { return lines_; }
    bool Contains(std::string_view text) const;
    int Count(std::string_view text) const;
    int ErrorCount() const;

private:
    int id_;
    std::vector<Line> lines_;
};

}  // namespace tb
