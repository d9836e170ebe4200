// tidebite: the game's executable. Parses the command line, installs the services, runs the frames
// and writes the run report.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/installers.h"
#include "app/options.h"
#include "engine/core/data_root.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/report.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/platform/log_file.h"
#include "engine/platform/user_folders.h"
#include "engine/render/display.h"
#include "engine/render/frame_pacing.h"
#include "engine/storage/stored_settings.h"

namespace tb::app {
namespace {

// Flags that need a service or game part; each must be claimed by an installer to be accepted.
struct OptionalFlag {
    const char* flag;
    bool (*given)(const Options&);
};
const OptionalFlag kOptionalFlags[] = {
    {"--play-level", [](const Options& o) { return o.playLevel.has_value(); }},
    {"--gadget", [](const Options& o) { return o.gadget.has_value(); }},
    {"--credits", [](const Options& o) { return o.credits.has_value(); }},
    {"--capture", [](const Options& o) { return !o.captureDir.empty(); }},
    {"--autoplay", [](const Options& o) { return o.autoplay; }},
    {"--input", [](const Options& o) { return !o.inputFile.empty(); }},
    {"--record", [](const Options& o) { return !o.recordFile.empty(); }},
    {"--screenshot", [](const Options& o) { return !o.screenshot.empty(); }},
    {"--save-dir", [](const Options& o) { return !o.saveDir.empty(); }},
    {"--bench", [](const Options& o) { return o.bench; }},
    {"--quality", [](const Options& o) { return !o.quality.empty(); }},
    {"--render-scale", [](const Options& o) { return o.renderScale.has_value(); }},
};

bool CheckFlagsAvailable(const Options& o) {
    std::set<std::string> claimed;
    for (auto& i : Installers()) claimed.insert(i.flags.begin(), i.flags.end());
    for (auto& f : kOptionalFlags) {
        if (f.given(o) && !claimed.count(f.flag)) {
            std::fprintf(
                stderr, "tidebite: %s is not available in this build (no part of the game provides it yet)\n",
                f.flag);
            return false;
        }
    }
    return true;
}

constexpr const char* kLogName = "tidebite";
constexpr int kLogRunsKept = 5;

std::string OrUnknown(const std::string& folder) {
    return folder.empty() ? std::string("(none: HOME is not set)") : folder;
}

// Where this run keeps the player's files, one "  what: path" a line (for --help and the log).
std::string FoldersText(const Options& o) {
    const UserFolders folders = UserFolders::Current();
    const std::string save = o.saveDir.empty() ? folders.data : o.saveDir;
    const std::string store = save.empty() ? "" : save + "/" + SettingsStore::kFileName;
    return fmt::format(
        "  settings and progress: {}\n  key bindings: {}\n  logs: {} (the last {} runs)\n  cache: {}\n",
        OrUnknown(store), folders.config.empty() ? OrUnknown("") : folders.config + "/bindings.json",
        folders.state.empty() ? OrUnknown("") : folders.state + "/" + kLogName + ".log", kLogRunsKept,
        OrUnknown(folders.cache));
}

// Windowed runs keep their log in the state folder; headless runs are scripted, their caller reads
// the console, and many of them at once would rotate each other's files away.
std::unique_ptr<LogFile> OpenLogFile(const Options& o) {
    const std::string folder = UserFolders::Current().state;
    if (o.headless || folder.empty()) return nullptr;
    std::string error;
    auto file = LogFile::Open(folder, kLogName, kLogRunsKept, error);
    if (!file) Log::Warningf("Log: {}; logging to the console only", error);
    return file;
}

void LogFolders(const Options& o) {
    std::string text = FoldersText(o);
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        Log::Infof("Folders:{}", text.substr(start + 1, end - start - 1));
}

std::string StartScene(const Options& o) {
    if (!o.scene.empty()) return o.scene;
    if (o.playLevel) return "2";
    return "0";
}

nlohmann::json SceneField() {
    int index = SceneManager::activeSceneBuildIndex();
    if (index >= 0) return index;
    return SceneManager::activeSceneName();
}

bool WriteReport(const std::string& path, int frames, double realSeconds) {
    nlohmann::json r;
    r["frames"] = frames;
    r["game_time"] = Time::time();
    r["real_time"] = realSeconds;
    r["scene"] = SceneField();
    r["errors"] = Log::Errors();
    r["credits"] = 0;
    for (auto& section : RunReport::Collect()) {
        auto value = nlohmann::json::parse(section.json, nullptr, false);
        if (value.is_discarded()) {
            Log::Errorf("Report section '{}' is not valid JSON", section.key);
            continue;
        }
        r[section.key] = std::move(value);
    }
    r["errors"] = Log::Errors();  // again: sections may have logged
    std::ofstream out(path, std::ios::trunc);
    out << r.dump(2) << "\n";
    if (!out) {
        std::fprintf(stderr, "tidebite: could not write the report to %s\n", path.c_str());
        return false;
    }
    return true;
}

// A benchmark without a scenario plays the beach in free mode for 600 frames, the built-in player
// biting; the game advances by a fixed frame time so every run draws the same views.
Options WithBenchDefaults(Options o) {
    if (!o.bench) return o;
    if (o.scene.empty() && !o.playLevel) {
        o.playLevel = -2;
        if (o.inputFile.empty()) o.autoplay = true;
    }
    if (!o.frames && !o.seconds) o.frames = 600;
    if (!o.fixedDt) o.fixedDt = 1.0 / 60.0;
    // A phone's budget is judged on a phone's screen.
    if (o.phone && !o.size) o.size = ScreenSize{2400, 1080};
    if (o.phone && !o.dpi) o.dpi = 400.0f;
    if (o.phone && !o.renderScale) o.renderScale = 50;
    return o;
}

int Run(const Options& given) {
    auto& installers = Installers();
    std::stable_sort(installers.begin(), installers.end(),
                     [](auto& a, auto& b) { return a.order < b.order; });
    if (!CheckFlagsAvailable(given)) return 2;
    const Options o = WithBenchDefaults(given);

    for (auto& i : installers)
        if (i.runInstead && o.bench) return i.runInstead(o);

    auto logFile = OpenLogFile(o);
    LogFolders(o);

    EngineConfig config;
    config.seed = o.seed;
    config.headless = o.headless;
    Engine::Init(config);
    DataRoot::Path();  // chosen and logged before any service reads its data

    for (auto& i : installers) {
        if (i.install && !i.install(o)) {
            std::fprintf(stderr, "tidebite: %s could not start (see the log above)\n", i.name.c_str());
            Engine::Shutdown();
            return 1;
        }
    }

    std::string scene = StartScene(o);
    if (!SceneManager::LoadSceneNow(scene)) {
        std::fprintf(stderr, "tidebite: there is no scene '%s'. Known scenes:\n", scene.c_str());
        for (auto& s : SceneManager::Registered())
            std::fprintf(stderr, "  %s%s%s\n",
                         s.buildIndex >= 0 ? (std::to_string(s.buildIndex) + " ").c_str() : "",
                         s.name.c_str(), s.description.empty() ? "" : (" - " + s.description).c_str());
        Engine::Shutdown();
        return 2;
    }

    // Headless runs (and any run with --fixed-dt) use a constant frame time, so they replay exactly.
    FrameClock clock =
        o.headless || o.fixedDt ? FrameClock::Fixed(o.fixedDt.value_or(1.0 / 60.0)) : FrameClock::RealTime();
    int frames = 0;
    while (true) {
        if (o.frames && frames >= *o.frames) break;
        if (o.seconds && Time::time() >= *o.seconds - 1e-6) break;
        Display::PumpEvents();
        if (Display::quitRequested() || Engine::quitRequested()) break;
        // A windowed player reads the failure screen until they quit; a headless run has no reader.
        if (o.headless && SceneManager::loadFailed()) break;
        // A phone app in the background has no surface to draw on and nobody playing: nothing runs
        // until it is back. Headless runs have no surface to lose and play on (paused by the game).
        if (!o.headless && Display::inBackground()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            clock.NextDeltaTime();  // the time away is not played
            continue;
        }
        Engine::Tick(clock.NextDeltaTime());
        ++frames;
        for (auto& i : installers)
            if (i.afterFrame) i.afterFrame(o);
    }
    const double real = clock.realSeconds();

    for (auto& i : installers)
        if (i.afterRun) i.afterRun(o);
    bool ok = o.report.empty() || WriteReport(o.report, frames, real);
    for (auto& i : installers)
        if (i.afterReport) i.afterReport(o);
    const bool built = !SceneManager::loadFailed();
    if (!built) std::fprintf(stderr, "tidebite: %s\n", SceneManager::loadError().c_str());
    Engine::Shutdown();
    return ok && built && !RunFailed() ? 0 : 1;
}

}  // namespace
}  // namespace tb::app

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = tb::app::ParseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "tidebite: %s\n", error.c_str());
        return 2;
    }
    // Answered before anything starts: no window, no engine, nothing written.
    if (options->version) {
        std::puts(tb::app::VersionText().c_str());
        return 0;
    }
    if (options->help) {
        std::fputs(tb::app::UsageText(tb::app::FoldersText(*options)).c_str(), stdout);
        return 0;
    }
    return tb::app::Run(*options);
}
