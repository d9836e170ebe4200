/*
 * Sends each message to stderr, to a list of kept errors and to registered sinks, all held in one
 * shared state behind a mutex. LogCapture is such a sink: it records messages from its
 * construction to its destruction and answers questions about them.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace tb {
namespace {

struct LogState {
    std::mutex mutex;  // worker threads (downloads, loading) may log too
    LogLevel consoleLevel = LogLevel::Info;
    std::vector<std::string> errors;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextSink = 1;
};

LogState& State() {
    // Built on first use, so logging already works while other files' statics are being set up.
    static LogState s;
    return s;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "";
}

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = State();
    std::vector<std::pair<int, Sink>> sinks;
    {
        std::lock_guard lock(s.mutex);
        if (level == LogLevel::Error) s.errors.emplace_back(text);
        // The console level limits stderr alone; kept errors and sinks ignore it. The explicit
        // length is needed because a string_view need not end in a null.
        if (level >= s.consoleLevel)
            std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()),
                         text.data());
        // Sinks are called from a copy after the lock is released, because a sink that logs or
        // adds a sink would otherwise lock the same mutex twice.
        sinks = s.sinks;
    }
    for (auto& [id, sink] : sinks) sink(level, text);
}

void Log::SetConsoleLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().consoleLevel = level;
}

const std::vector<std::string>& Log::Errors() {
    return State().errors;
}

void Log::ClearErrors() {
    std::lock_guard lock(State().mutex);
    State().errors.clear();
}

int Log::AddSink(Sink sink) {
    std::lock_guard lock(State().mutex);
    // Ids count up and are not reused, so an old id cannot remove a newer sink.
    int id = State().nextSink++;
    State().sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    std::lock_guard lock(State().mutex);
    auto& v = State().sinks;
    std::erase_if(v, [id](const auto& p) { return p.first == id; });
}

LogCapture::LogCapture() {
    // The sink holds this, so the object must stay at its address until the destructor removes it.
    id_ = Log::AddSink([this](LogLevel level, std::string_view text) {
        lines_.push_back({level, std::string(text)});
    });
}
LogCapture::~LogCapture() {
    Log::RemoveSink(id_);
}

bool LogCapture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

// Counts lines, not occurrences: "a" in the line "banana" adds 1.
int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (auto& l : lines_)
        if (l.text.find(text) != std::string::npos) ++n;
    return n;
}

int LogCapture::ErrorCount() const {
    int n = 0;
    for (auto& l : lines_) n += l.level == LogLevel::Error;
    return n;
}

}  // namespace tb
