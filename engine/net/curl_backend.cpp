/*
 * Carries out web requests on one worker thread that drives a libcurl multi handle. Start queues a
 * request under the mutex and wakes the worker; Run takes the queue over, gives each request an
 * easy handle in Add, and passes finished transfers through CollectFinished to Complete. A request
 * ends with a Finish call from Complete, from DropAborted or from the destructor. Only the worker
 * touches the easy handles until the destructor has joined it.
 */
#include "engine/net/curl_backend.h"

#include <curl/curl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fmt/format.h>

#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/log.h"

extern char** environ;

namespace tb::net {
namespace {

// curl keeps raw pointers to this object and to errorBuffer, so it lives behind a unique_ptr and
// must outlast its easy handle.
struct Transfer {
    WebRequestPtr request;
    std::string body;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    // Tested before appending, so the body never grows past the limit: with 900 bytes held and a
    // limit of 1000, a chunk of 200 is refused whole. tooLarge tells Complete the reason, because
    // curl itself reports only a write error.
    if (t->body.size() + bytes > t->request->options().maxBodyBytes) {
        t->tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    t->body.append(data, bytes);
    return bytes;
}

class CurlBackend final : public NetBackend {
public:
    explicit CurlBackend(CurlSettings settings) : settings_(std::move(settings)) {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        // Without the threaded resolver a lookup blocks this backend's thread and no timeout can cut it.
        if (!(curl_version_info(CURLVERSION_NOW)->features & CURL_VERSION_ASYNCHDNS))
            Log::Warning("libcurl resolves names synchronously: a stuck lookup will stall every request");
        multi_ = curl_multi_init();
        // Started last, because Run uses multi_ and the members declared after worker_ at once.
        worker_ = std::thread([this] { Run(); });
    }

    ~CurlBackend() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        // Sent after stopping_ is set, so the worker does not sit out its poll before it sees the
        // flag.
        curl_multi_wakeup(multi_);
        worker_.join();
        // With the worker joined, this thread may use active_ and incoming_ without the lock. Each
        // easy handle has to leave the multi handle before either is cleaned up.
        for (auto& [easy, t] : active_) {
            curl_multi_remove_handle(multi_, easy);
            curl_easy_cleanup(easy);
            t->request->Finish(RequestResult::ConnectionError, 0, {}, "Request aborted (shutting down)");
        }
        for (auto& r : incoming_)
            r->Finish(RequestResult::ConnectionError, 0, {}, "Request aborted (shutting down)");
        curl_multi_cleanup(multi_);
        curl_global_cleanup();
    }

    void Start(WebRequestPtr request) override {
        {
            std::lock_guard lock(mutex_);
            incoming_.push_back(std::move(request));
        }
        // One of the few multi calls that curl allows from another thread; it ends the worker's
        // poll early.
        curl_multi_wakeup(multi_);
    }

    // Reachable when some interface other than loopback is up, running and has an address.
    Reachability reachability() override {
        ifaddrs* list = nullptr;
        if (getifaddrs(&list) != 0) return Reachability::NotReachable;
        bool found = false;
        for (ifaddrs* i = list; i && !found; i = i->ifa_next) {
            bool up =
                (i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING) && !(i->ifa_flags & IFF_LOOPBACK);
            // ifa_addr can be null for an interface without an address, and link-layer entries do
            // not count.
            bool hasAddress =
                i->ifa_addr && (i->ifa_addr->sa_family == AF_INET || i->ifa_addr->sa_family == AF_INET6);
            found = up && hasAddress;
        }
        freeifaddrs(list);
        return found ? Reachability::Reachable : Reachability::NotReachable;
    }

    // xdg-open with the address as its one argument: no shell ever sees the text.
    bool OpenInBrowser(const std::string& url) override {
        pid_t pid = 0;
        const char* argv[] = {"xdg-open", url.c_str(), nullptr};
        // Returns an error number, not -1. Success means that the program was started, not that a
        // page opened.
        if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
            return false;
        std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();  // reap it whenever it exits
        return true;
    }

private:
    void Run() {
        for (;;) {
            std::vector<WebRequestPtr> fresh;
            {
                std::lock_guard lock(mutex_);
                if (stopping_) return;
                fresh.swap(incoming_);
            }
            for (auto& r : fresh) Add(std::move(r));
            DropAborted();
            int running = 0;
            curl_multi_perform(multi_, &running);
            CollectFinished();
            // Sleeps until there is network activity, a wakeup or 50 ms have passed. The limit
            // matters for aborts, which DropAborted finds only by asking each request.
            curl_multi_poll(multi_, nullptr, 0, 50, nullptr);
        }
    }

    void Add(WebRequestPtr request) {
        auto t = std::make_unique<Transfer>();
        t->request = std::move(request);
        CURL* easy = curl_easy_init();
        // The timeout is rounded up to whole milliseconds: 0.0004 s becomes 1 ms, where cutting it
        // off would give 0.
        auto& o = t->request->options();
        // The request has made its timeout positive and finite: curl's 0 ("no limit") never reaches here.
        auto timeoutMs = static_cast<long>(std::ceil(o.timeoutSeconds * 1000));
        // curl copies string options, but not what the write and error buffer pointers set below
        // refer to.
        curl_easy_setopt(easy, CURLOPT_URL, t->request->url().c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, RedirectProtocols(t->request->url()));
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!settings_.trustedCertificates.empty())
            curl_easy_setopt(easy, CURLOPT_CAINFO, settings_.trustedCertificates.c_str());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
        // Removing a handle whose lookup is still running would otherwise wait for the system resolver
        // to give up (seconds, or never); this leaves the lookup thread to finish and free itself.
        curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        // Refuses a body whose announced length is too large before it is read; WriteBody catches
        // the ones that announce none.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBodyBytes));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorBuffer);
        curl_multi_add_handle(multi_, easy);
        // Moving the pointer leaves the Transfer where it is, so the addresses given to curl stay
        // valid.
        active_.emplace(easy, std::move(t));
    }

    void DropAborted() {
        for (auto it = active_.begin(); it != active_.end();) {
            if (!it->second->request->abortRequested()) {
                ++it;
                continue;
            }
            curl_multi_remove_handle(multi_, it->first);
            curl_easy_cleanup(it->first);
            it->second->request->Finish(RequestResult::ConnectionError, 0, {}, "Request aborted");
            it = active_.erase(it);
        }
    }

    void CollectFinished() {
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* easy = msg->easy_handle;
            auto it = active_.find(easy);
            if (it == active_.end()) continue;
            // Done before the handle is removed, since removal invalidates msg and cleanup ends
            // the handle that Complete asks for the status.
            Complete(*it->second, easy, msg->data.result);
            curl_multi_remove_handle(multi_, easy);
            curl_easy_cleanup(easy);
            active_.erase(it);
        }
    }

    static void Complete(Transfer& t, CURL* easy, CURLcode code) {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        auto& request = *t.request;
        if (code == CURLE_OK) {
            // To curl an HTTP error answer is still a completed transfer, so a 404 arrives here;
            // its body is passed on.
            if (status >= 400)
                request.Finish(RequestResult::ProtocolError, status, std::move(t.body),
                               WebRequest::StatusError(status));
            else
                request.Finish(RequestResult::Success, status, std::move(t.body), {});
            return;
        }
        std::string error;
        if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
            error = fmt::format("Response body is larger than {} bytes", request.options().maxBodyBytes);
        else if (code == CURLE_OPERATION_TIMEDOUT)
            error = "Request timeout";
        else if (code == CURLE_UNSUPPORTED_PROTOCOL && status >= 300 && status < 400)
            error = "Redirect refused (only to http or https, and from https only to https)";
        else
            error = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code);
        // A partial body is dropped, but the status is kept: it can be 200 when the transfer broke
        // off halfway, and is 0 when no response came.
        request.Finish(RequestResult::ConnectionError, status, {}, std::move(error));
    }

    // An https request may only be redirected to https; an http one may move up to https.
    static const char* RedirectProtocols(const std::string& url) {
        CURLU* parsed = curl_url();
        char* scheme = nullptr;
        // A URL that cannot be parsed counts as not plain and gets the stricter list.
        // curl_strequal ignores case.
        bool plain = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
                     curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
                     curl_strequal(scheme, "http");
        curl_free(scheme);
        curl_url_cleanup(parsed);
        return plain ? "http,https" : "https";
    }

    CurlSettings settings_;
    CURLM* multi_ = nullptr;
    std::thread worker_;
    std::mutex mutex_;  // guards incoming_ and stopping_
    std::vector<WebRequestPtr> incoming_;
    bool stopping_ = false;
    std::map<CURL*, std::unique_ptr<Transfer>> active_;  // worker thread only
};

}  // namespace

std::unique_ptr<NetBackend> MakeCurlBackend(CurlSettings settings) {
    return std::make_unique<CurlBackend>(std::move(settings));
}

}  // namespace tb::net
