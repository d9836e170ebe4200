/*
 * Copies the lines passed to Log into a file for this run. Open prepares the folder, rotates the
 * older files and builds the object; the constructor then starts the writer thread and registers a
 * sink. The sink puts formatted lines on a queue guarded by the mutex, and WriteLoop swaps that
 * queue out and writes it with the lock released. The destructor goes in order: sink off, stop
 * flag, join.
 */
#include "engine/platform/log_file.h"

#include <fmt/format.h>

#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/core/log.h"

namespace tb {
namespace fs = std::filesystem;

namespace {

std::string RunFile(const std::string& folder, const std::string& name, int age) {
    return age == 0 ? fmt::format("{}/{}.log", folder, name) : fmt::format("{}/{}.{}.log", folder, name, age);
}

// Oldest first, so each rename lands on a name just freed; the oldest kept file is dropped.
void Rotate(const std::string& folder, const std::string& name, int keep) {
    std::error_code ignored;
    // With keep 3 this removes name.2.log, then the loop moves 1 to 2 and 0 to 1. A missing file
    // only sets the ignored error, so a first run passes through.
    fs::remove(RunFile(folder, name, keep - 1), ignored);
    for (int age = keep - 2; age >= 0; --age)
        fs::rename(RunFile(folder, name, age), RunFile(folder, name, age + 1), ignored);
}

}  // namespace

std::unique_ptr<LogFile> LogFile::Open(const std::string& folder, const std::string& name, int keep,
                                       std::string& error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = fmt::format("cannot create the log folder {}: {}", folder, ec.message());
        return nullptr;
    }
    Rotate(folder, name, keep < 1 ? 1 : keep);
    std::string path = RunFile(folder, name, 0);
    std::ofstream out(path, std::ios::trunc);
    if (!out) {
        error = fmt::format("cannot write the log file {}", path);
        return nullptr;
    }
    return std::unique_ptr<LogFile>(new LogFile(std::move(path), std::move(out)));
}

LogFile::LogFile(std::string path, std::ofstream out) : path_(std::move(path)), out_(std::move(out)) {
    writer_ = std::thread([this] { WriteLoop(); });
    sink_ = Log::AddSink([this](LogLevel level, std::string_view text) {
        Enqueue(fmt::format("[{}] {}\n", LogLevelName(level), text));
    });
}

LogFile::~LogFile() {
    Log::RemoveSink(sink_);
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    writer_.join();
}

void LogFile::Enqueue(std::string line) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(line));
    }
    wake_.notify_one();
}

void LogFile::WriteLoop() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        std::deque<std::string> lines;
        lines.swap(queue_);
        // Read under the same lock as the swap. If stopping begins during the write, last is still
        // false and the loop makes one more pass, which the wait lets through at once.
        const bool last = stopping_;
        lock.unlock();
        for (auto& line : lines) out_ << line;
        // Each batch reaches the file, so a crash keeps everything logged before it.
        out_.flush();
        lock.lock();
        if (last && queue_.empty()) return;
    }
}

}  // namespace tb
