// The network: libcurl in windowed runs; headless runs (tests, CI, benchmarks) get the null backend
// so nothing ever reaches the internet from them.

#include "app/installers.h"
#include "engine/net/curl_backend.h"
#include "engine/net/web_request.h"

namespace tb::app {
namespace {

TB_APP_INSTALLER({
    .name = "net",
    .order = 7,
    .install =
        [](const Options& o) {
            if (o.headless)
                net::InstallBackend(std::make_unique<net::NullNetBackend>());
            else
                net::InstallBackend(net::MakeCurlBackend());
            return true;
        },
    .afterRun = [](const Options&) { net::InstallBackend(nullptr); },
});

}  // namespace
}  // namespace tb::app
