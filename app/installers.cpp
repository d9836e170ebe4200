#include "app/installers.h"

namespace tb::app {

std::vector<Installer>& Installers() {
    static std::vector<Installer> list;
    return list;
}

bool RegisterInstaller(Installer installer) {
    Installers().push_back(std::move(installer));
    return true;
}

}  // namespace tb::app
