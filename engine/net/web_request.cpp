/*
 * Takes a GET from creation to result: Get makes the request and hands it to the installed
 * backend, which closes it through Finish. Finish runs the processing step, logs a failure and
 * fills the result fields, which are plain members guarded by the atomic done flag. The null
 * backend calls Finish inside Start, so its requests are already done when Get returns.
 */
#include "engine/net/web_request.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace tb::net {
namespace {

RequestOptions WithSaneTimeout(RequestOptions options) {
    double& t = options.timeoutSeconds;
    // NaN needs its own test because it compares false with everything, including <= 0. So -1
    // becomes 10, 200000 becomes 86400 and 5 stays 5.
    t = std::isnan(t) || t <= 0 ? kDefaultTimeoutSeconds : std::min(t, kMaxTimeoutSeconds);
    return options;
}

// Queries may carry tokens; the log only needs to know where the request went.
std::string_view WithoutQuery(std::string_view url) {
    return url.substr(0, url.find_first_of("?#"));
}

}  // namespace

WebRequest::WebRequest(std::string url, RequestOptions options)
    : url_(std::move(url)), options_(WithSaneTimeout(options)) {}

detail::WaitAwaiter WebRequest::Wait() const {
    // shared_from_this needs the request to be owned by a shared_ptr already, otherwise it throws.
    return WaitUntil([self = shared_from_this()] { return self->isDone(); });
}

void WebRequest::Finish(RequestResult result, long status, std::string body, std::string error) {
    // A later call changes nothing: the first result stands.
    if (isDone()) return;
    if (result == RequestResult::Success && processBody) {
        std::string why;
        if (!processBody(body, why)) {
            result = RequestResult::DataProcessingError;
            error = std::move(why);
        }
    }
    if (result != RequestResult::Success) Log::Warningf("GET {} failed: {}", WithoutQuery(url_), error);
    result_ = result;
    status_ = status;
    // A failed processing step keeps the status, say 200, but drops the body.
    bool answered = result == RequestResult::Success || result == RequestResult::ProtocolError;
    body_ = answered ? std::move(body) : std::string();
    error_ = std::move(error);
    // Must stay the last write: the release pairs with the acquire in isDone(), so a thread that
    // sees true also sees the fields above.
    done_.store(true, std::memory_order_release);
}

std::string WebRequest::StatusError(long status) {
    static const std::pair<long, const char*> kReasons[] = {{400, "Bad Request"},
                                                            {401, "Unauthorized"},
                                                            {403, "Forbidden"},
                                                            {404, "Not Found"},
                                                            {408, "Request Timeout"},
                                                            {429, "Too Many Requests"},
                                                            {500, "Internal Server Error"},
                                                            {502, "Bad Gateway"},
                                                            {503, "Service Unavailable"},
                                                            {504, "Gateway Timeout"}};
    // A status outside the table gets its number alone, so 418 reads "HTTP/1.1 418".
    for (auto& [code, reason] : kReasons)
        if (code == status) return fmt::format("HTTP/1.1 {} {}", status, reason);
    return fmt::format("HTTP/1.1 {}", status);
}

void NullNetBackend::Start(WebRequestPtr request) {
    ++requests_;
    // The first entry for an address wins; a second Respond for the same one has no effect.
    for (auto& [url, response] : responses_) {
        if (url != request->url()) continue;
        // Size is checked before status, so an oversized 404 is a ConnectionError. A body of
        // exactly the cap passes.
        if (response.body.size() > request->options().maxBodyBytes) {
            request->Finish(
                RequestResult::ConnectionError, response.status, {},
                fmt::format("Response body is larger than {} bytes", request->options().maxBodyBytes));
        } else if (response.status >= 400) {
            request->Finish(RequestResult::ProtocolError, response.status, response.body,
                            WebRequest::StatusError(response.status));
        } else {
            request->Finish(RequestResult::Success, response.status, response.body, {});
        }
        return;
    }
    request->Finish(RequestResult::ConnectionError, 0, {}, "Cannot connect to destination host (no network)");
}

namespace {
std::unique_ptr<NetBackend>& Installed() {
    // A backend still installed at exit logs as it shuts down: the log, made first, outlives it.
    [[maybe_unused]] static const bool logMadeFirst = (Log::Errors(), true);
    static std::unique_ptr<NetBackend> backend;
    return backend;
}
}  // namespace

void InstallBackend(std::unique_ptr<NetBackend> backend) {
    // Destroys the previous backend, so a reference taken from Backend() must not be kept across
    // this call.
    Installed() = std::move(backend);
}

NetBackend& Backend() {
    auto& b = Installed();
    // Also covers a null backend having been installed, so the dereference below is valid.
    if (!b) b = std::make_unique<NullNetBackend>();
    return *b;
}

WebRequestPtr Get(std::string url, RequestOptions options) {
    auto request = std::make_shared<WebRequest>(std::move(url), options);
    Backend().Start(request);
    return request;
}

Reachability GetReachability() {
    return Backend().reachability();
}

}  // namespace tb::net
