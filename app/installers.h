#pragma once
// How engine services and the game plug into the executable without main() knowing each of them.
//
// Each file in app/services/ registers one Installer with TB_APP_INSTALLER. Installers run in 'order'
// before the first scene loads; the command-line flags they list become available (a flag that no
// installer claims is refused with a clear message). Development scenes in app/devscenes/ register
// themselves with TB_DEV_SCENE.

#include <functional>
#include <string>
#include <vector>

#include "app/options.h"

namespace tb::app {

struct Installer {
    std::string name;
    int order = 50;
    std::vector<std::string> flags;
    // Adds services; false when the run cannot go on (the reason is logged).
    std::function<bool(const Options&)> install;
    // After each frame (screenshots at a given time, recording input...).
    std::function<void(const Options&)> afterFrame;
    // Once the run has ended, before the engine shuts down (final screenshot, flushing the save...).
    std::function<void(const Options&)> afterRun;
    // Once the report is written (which may still read the stored settings): closing what it reads.
    std::function<void(const Options&)> afterReport;
    // Takes over the whole run (benchmarks); returns the process exit code.
    std::function<int(const Options&)> runInstead;
};

bool RegisterInstaller(Installer installer);
std::vector<Installer>& Installers();  // sorted by order when the run starts

// Marks the run as failed (the process then exits 1) for what an installer could only find out at
// the end, such as a screenshot whose frame never came. Log the reason first.
void FailRun();
bool RunFailed();

}  // namespace tb::app

#define TB_APP_INSTALLER_CONCAT2(a, b) a##b
#define TB_APP_INSTALLER_CONCAT(a, b) TB_APP_INSTALLER_CONCAT2(a, b)
#define TB_APP_INSTALLER(...)                                           \
    static const bool TB_APP_INSTALLER_CONCAT(tbInstaller_, __LINE__) = \
        ::tb::app::RegisterInstaller(__VA_ARGS__)
