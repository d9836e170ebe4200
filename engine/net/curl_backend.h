#pragma once
// The real network backend: libcurl on one worker thread that runs every transfer at once.

#include <memory>
#include <string>

#include "engine/net/web_request.h"

namespace tb::net {

struct CurlSettings {
    // A file of trusted certificates in place of the system's (tests trust their own server this way).
    // Verification itself is never turned off.
    std::string trustedCertificates;
};

// Destroying the backend never waits on the network: transfers still running finish as aborted,
// and a name lookup stuck in the system resolver is left to end on its own.
std::unique_ptr<NetBackend> MakeCurlBackend(CurlSettings settings = {});

}  // namespace tb::net
