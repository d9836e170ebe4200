#pragma once
// The real network backend: libcurl on one worker thread that runs every transfer at once.

#include <memory>

#include "engine/net/web_request.h"

namespace tb::net {

std::unique_ptr<NetBackend> MakeCurlBackend();

}  // namespace tb::net
