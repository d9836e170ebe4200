#pragma once
// The developer log written to a file as well as the console, one file a run: opening rotates the
// earlier runs' files (tidebite.log becomes tidebite.1.log, and so on), keeping the last few. Lines
// are queued and a writer thread puts them on disk, so the frame that logs never waits on the disk.

#include <condition_variable>
#include <deque>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace tb {

class LogFile {
public:
    // Rotates "<folder>/<name>.log" and its older copies (at most 'keep' files in all, the newest
    // first), creates the folder when missing and starts logging to a fresh file. Null, with
    // 'error' set, when the folder or the file cannot be made.
    static std::unique_ptr<LogFile> Open(const std::string& folder, const std::string& name, int keep,
                                         std::string& error);
    // Stops listening and writes out every queued line.
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    const std::string& path() const { return path_; }

private:
    LogFile(std::string path, std::ofstream out);
    void Enqueue(std::string line);
    void WriteLoop();

    std::string path_;
    std::ofstream out_;
    int sink_ = 0;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::string> queue_;
    bool stopping_ = false;
    std::thread writer_;
};

}  // namespace tb
