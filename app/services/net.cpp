// The network: libcurl in windowed runs. Headless runs (tests, CI, benchmarks, autoplay) get the null
// backend, so nothing ever reaches the internet from them; it plays an online device whose
// connectivity probes answer as they should, and every other address fails as unreachable.

#include "app/installers.h"
#include "engine/net/curl_backend.h"
#include "engine/net/web_request.h"
#include "engine/platform/service_settings.h"

namespace tb::app {
namespace {

std::unique_ptr<net::NetBackend> HeadlessBackend() {
    auto backend = std::make_unique<net::NullNetBackend>();
    const EndpointSettings& endpoints = ServiceSettings::Current().endpoints;
    backend->SetReachability(net::Reachability::Reachable);
    backend->Respond(endpoints.connectivityPrimary, {204, ""});
    backend->Respond(endpoints.connectivityFallback, {204, ""});
    backend->Respond(endpoints.adblockProbe, {200, ""});
    return backend;
}

TB_APP_INSTALLER({
    .name = "net",
    .order = 7,  // after the platform installer has read the endpoints
    .install =
        [](const Options& o) {
            net::InstallBackend(o.headless ? HeadlessBackend() : net::MakeCurlBackend());
            return true;
        },
    .afterRun = [](const Options&) { net::InstallBackend(nullptr); },
});

}  // namespace
}  // namespace tb::app
