#include "app/installers.h"

#include <atomic>

namespace tb::app {

std::vector<Installer>& Installers() {
    static std::vector<Installer> list;
    return list;
}

namespace {
std::atomic<bool> gRunFailed{false};  // a screenshot may fail on its encoding worker
}  // namespace

void FailRun() {
    gRunFailed = true;
}
bool RunFailed() {
    return gRunFailed;
}

bool RegisterInstaller(Installer installer) {
    Installers().push_back(std::move(installer));
    return true;
}

}  // namespace tb::app
