#pragma once
// Web requests: an HTTPS GET with a timeout and a size cap, run off the main thread and awaited by
// sequences on it.
//
//   auto request = net::Get(url, {.timeoutSeconds = 5});
//   auto answered = request->Wait();   // name the awaiter: GCC 12 mishandles a temporary one
//   co_await answered;
//   if (request->succeeded() && request->statusCode() == 204) ...
//   else Log::Warning(request->error());
//
// The result fields are valid once isDone() is true; until then they read as empty. A request that
// nobody holds any more still finishes safely. Every failure is logged as a warning (the address
// without its query). Responses with a status of 400 or more count as errors (ProtocolError) but keep
// their status and body; any other failure hands over no body at all, so nothing partial reaches a
// caller's stored copy. Certificates are always verified and only http and https addresses are
// fetched; a redirect never lowers the scheme (an https request follows https redirects only).

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/sequence.h"

namespace tb::net {

enum class RequestResult { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

inline constexpr double kDefaultTimeoutSeconds = 10;
inline constexpr double kMaxTimeoutSeconds = 24 * 60 * 60;
inline constexpr size_t kDefaultMaxBodyBytes = 64 << 10;  // room for any JSON reply we expect

struct RequestOptions {
    // Bounds the whole request, name lookup included. There is no "for ever": zero, a negative
    // value or NaN mean kDefaultTimeoutSeconds, and anything longer than a day means a day.
    double timeoutSeconds = kDefaultTimeoutSeconds;
    // Counted as delivered, after any decompression; a longer body fails the request (ConnectionError).
    size_t maxBodyBytes = kDefaultMaxBodyBytes;
};

class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    // The options are stored with the timeout rules above applied.
    WebRequest(std::string url, RequestOptions options);

    bool isDone() const { return done_.load(std::memory_order_acquire); }
    RequestResult result() const { return isDone() ? result_ : RequestResult::InProgress; }
    bool succeeded() const { return result() == RequestResult::Success; }
    const std::string& error() const { return isDone() ? error_ : empty_; }
    long statusCode() const { return isDone() ? status_ : 0; }
    const std::string& text() const { return isDone() ? body_ : empty_; }
    const std::string& url() const { return url_; }
    const RequestOptions& options() const { return options_; }

    // For co_await inside a sequence: resumes on the first frame after the request has finished.
    // The wait holds the request, so the request itself need not be kept.
    detail::WaitAwaiter Wait() const;
    // Stops the transfer; the request finishes as a ConnectionError "Request aborted".
    void Abort() { aborted_.store(true, std::memory_order_relaxed); }
    bool abortRequested() const { return aborted_.load(std::memory_order_relaxed); }

    // --- For backends (any thread, once) ---
    // Runs on the backend's thread on a successful body before the request is finished; image
    // downloads decode here. Returning false turns the result into a DataProcessingError.
    std::function<bool(const std::string& body, std::string& error)> processBody;
    void Finish(RequestResult result, long status, std::string body, std::string error);
    // The error text of a response with an error status: "HTTP/1.1 404 Not Found".
    static std::string StatusError(long status);

private:
    std::string url_;
    RequestOptions options_;
    std::atomic<bool> done_{false};
    std::atomic<bool> aborted_{false};
    RequestResult result_ = RequestResult::InProgress;
    long status_ = 0;
    std::string body_, error_;
    static inline const std::string empty_;
};

using WebRequestPtr = std::shared_ptr<WebRequest>;

enum class Reachability { NotReachable, Reachable };

// Where requests go. The curl backend is the real one; the null backend answers from a table.
class NetBackend {
public:
    virtual ~NetBackend() = default;
    virtual void Start(WebRequestPtr request) = 0;
    virtual Reachability reachability() = 0;
    // Opens an address that has already been checked to be http or https.
    virtual bool OpenInBrowser(const std::string& url) = 0;
};

// No network: requests for listed addresses get their canned response, all others fail with a
// ConnectionError. Opened addresses are recorded. Used by tests and headless runs.
class NullNetBackend final : public NetBackend {
public:
    struct Response {
        long status = 200;
        std::string body;
    };
    void Respond(std::string url, Response response) {
        responses_.emplace_back(std::move(url), std::move(response));
    }
    void SetReachability(Reachability r) { reachability_ = r; }
    const std::vector<std::string>& opened() const { return opened_; }
    int requestCount() const { return requests_; }

    void Start(WebRequestPtr request) override;
    Reachability reachability() override { return reachability_; }
    bool OpenInBrowser(const std::string& url) override {
        opened_.push_back(url);
        return true;
    }

private:
    std::vector<std::pair<std::string, Response>> responses_;
    std::vector<std::string> opened_;
    Reachability reachability_ = Reachability::NotReachable;
    int requests_ = 0;
};

// The backend in use: a NullNetBackend until another is installed.
void InstallBackend(std::unique_ptr<NetBackend> backend);
NetBackend& Backend();

WebRequestPtr Get(std::string url, RequestOptions options = {});
Reachability GetReachability();

}  // namespace tb::net
