#pragma once
// Runs the built game headless through its command line, in a save folder of its own.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace tb::test {

struct GameRun {
    int exitCode = -1;
    nlohmann::json report;
    std::string log;
};

// 'environment' prefixes the command ("NAME='value' ..."); 'tag' keeps concurrent runs apart. The run
// has a config folder of its own (an empty one unless 'environment' names another), so the bindings
// of whoever runs the tests never play a part. 'readSave', when given, sees the save folder before it
// goes.
inline GameRun RunGame(const std::string& environment, const std::string& args, const std::string& tag,
                       const std::function<void(const std::filesystem::path&)>& readSave = {}) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tidebite_run_" + std::to_string(getpid()) + "_" + tag);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path report = dir / "report.json", log = dir / "log.txt";
    const std::string command = "XDG_CONFIG_HOME='" + (dir / "config").string() + "' " + environment + " \"" +
                                TIDEBITE_EXE + "\" --headless " + args + " --save-dir \"" +
                                (dir / "save").string() + "\" --report \"" + report.string() + "\" > \"" +
                                log.string() + "\" 2>&1";
    GameRun run;
    run.exitCode = std::system(command.c_str());
    if (std::ifstream in(report); in) run.report = nlohmann::json::parse(in, nullptr, false);
    if (std::ifstream in(log); in) run.log.assign(std::istreambuf_iterator<char>(in), {});
    if (readSave) readSave(dir / "save");
    fs::remove_all(dir);
    return run;
}

}  // namespace tb::test
