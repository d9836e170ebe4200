// Crash campaign for the stored settings: a child process keeps writing through the real store and is
// killed with SIGKILL at a random moment; the parent then reopens the store and checks that it opens
// intact (nothing moved aside, no error), that values written together are still together, and how
// much was lost. Repeated on one store, so every trial also recovers from the one before.
//
//   storage_crash_campaign <folder> <trials> [seed]     prints a summary; exit 1 on any failed trial

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/stored_settings.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// One write as the child reports it: the counter it stored and when (steady clock, shared by fork).
struct Written {
    int32_t counter;
    int64_t atNanoseconds;
};

int64_t Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

[[noreturn]] void WriteForever(const std::string& path, int out) {
    auto store = tb::SettingsStore::OpenFile(path);  // the game's commit interval
    int32_t counter = store->GetInt("counter");
    for (;;) {
        ++counter;
        store->SetInt("counter", counter);
        store->SetString("counter_text", std::to_string(counter));
        store->SetString("blob" + std::to_string(counter % 32), std::string(300, char('a' + counter % 26)));
        store->EndOfFrame();  // as the game does after every frame
        Written w{counter, Now()};
        if (write(out, &w, sizeof w) != sizeof w) _exit(1);
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
}

struct Trial {
    bool intact = true;
    std::string why;
    double lostSeconds = 0;  // from the first write missing from the store to the kill
    int writes = 0;
};

Trial RunOne(const std::string& path, std::chrono::microseconds killAfter) {
    Trial t;
    int fds[2];
    if (pipe(fds) != 0) return {false, "pipe failed"};
    pid_t child = fork();
    if (child < 0) return {false, "fork failed"};
    if (child == 0) {
        close(fds[0]);
        WriteForever(path, fds[1]);
    }
    close(fds[1]);
    std::this_thread::sleep_for(killAfter);
    kill(child, SIGKILL);
    const int64_t killedAt = Now();
    int status = 0;
    waitpid(child, &status, 0);
    std::vector<Written> writes;
    Written w{};
    while (read(fds[0], &w, sizeof w) == sizeof w) writes.push_back(w);
    close(fds[0]);
    t.writes = static_cast<int>(writes.size());

    tb::LogCapture log;
    auto store = tb::SettingsStore::OpenFile(path);
    int32_t stored = store->GetInt("counter");
    if (store->status().state != tb::SettingsStore::State::Persistent)
        return {false, "store not persistent: " + store->status().reason};
    if (log.ErrorCount() > 0 || log.Contains("unreadable")) return {false, "errors on reopening"};
    const bool together = store->HasKey("counter")
                              ? store->GetString("counter_text") == std::to_string(stored)
                              : !store->HasKey("counter_text");  // killed before its first commit
    if (!together)
        return {false, "torn commit: counter " + std::to_string(stored) + " text " +
                           store->GetString("counter_text")};
    auto firstLost =
        std::find_if(writes.begin(), writes.end(), [&](const Written& x) { return x.counter > stored; });
    if (!writes.empty() && stored > writes.back().counter) return {false, "store ahead of the writer"};
    if (firstLost != writes.end()) t.lostSeconds = double(killedAt - firstLost->atNanoseconds) * 1e-9;
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <folder> <trials> [seed]\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const int trials = std::stoi(argv[2]);
    const unsigned seed = argc > 3 ? static_cast<unsigned>(std::stoul(argv[3])) : 1u;
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string path = folder + "/" + tb::SettingsStore::kFileName;
    tb::Log::SetConsoleLevel(tb::LogLevel::Error);

    std::mt19937 random(seed);
    // Moments from the very start of the child (inside opening) to well past several commits.
    std::uniform_int_distribution<int> killAfterMicros(0, 1'200'000);
    int failures = 0, lossy = 0, beforeAnyCommit = 0;
    double worstLoss = 0, totalLoss = 0;
    long long totalWrites = 0;
    const auto started = Clock::now();
    for (int i = 0; i < trials; ++i) {
        auto delay = std::chrono::microseconds(killAfterMicros(random));
        Trial t = RunOne(path, delay);
        totalWrites += t.writes;
        if (!t.intact) {
            ++failures;
            std::fprintf(stderr, "trial %d (kill after %lld us): %s\n", i, (long long)delay.count(),
                         t.why.c_str());
            continue;
        }
        if (t.lostSeconds > 1.0) {
            ++lossy;
            std::fprintf(stderr, "trial %d (kill after %lld us): lost %.3f s of writes\n", i,
                         (long long)delay.count(), t.lostSeconds);
        }
        if (delay < std::chrono::milliseconds(500)) ++beforeAnyCommit;
        worstLoss = std::max(worstLoss, t.lostSeconds);
        totalLoss += t.lostSeconds;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    std::printf("trials: %d (seed %u), %.1f s\n", trials, seed, seconds);
    std::printf("writes by the killed children: %lld\n", totalWrites);
    std::printf("kills before the first commit interval ended: %d\n", beforeAnyCommit);
    std::printf("store opened intact (persistent, no error, nothing moved aside, no torn commit): %d of %d\n",
                trials - failures, trials);
    std::printf("trials losing more than 1 s of writes: %d\n", lossy);
    std::printf("writes lost before the kill: worst %.3f s, mean %.3f s\n", worstLoss,
                trials > failures ? totalLoss / (trials - failures) : 0.0);
    return failures == 0 && lossy == 0 ? 0 : 1;
}
