/*
 * Escapes query text and checks addresses with libcurl's own URL parser, so no parsing rules are
 * kept here. OpenUrl passes an address to the installed backend after IsWebAddress accepts it, and
 * turns a refusal or a failure into a warning and false.
 */
#include "engine/net/url.h"

#include <curl/curl.h>

#include "engine/core/log.h"
#include "engine/net/web_request.h"

namespace tb::net {

std::string EscapeUrl(std::string_view text) {
    char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    if (!escaped) return {};
    std::string out(escaped);
    curl_free(escaped);
    return out;
}

bool IsWebAddress(std::string_view url) {
    // Control characters and spaces never belong in an address we hand to another program.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    CURLU* parsed = curl_url();
    bool ok = curl_url_set(parsed, CURLUPART_URL, std::string(url).c_str(), 0) == CURLUE_OK;
    char* scheme = nullptr;
    char* host = nullptr;
    ok = ok && curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
         curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK;
    if (ok) {
        std::string_view s(scheme);
        ok = (s == "http" || s == "https") && host[0] != '\0';
    }
    // Either may still be null after a failed parse; curl_free accepts that.
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(parsed);
    return ok;
}

bool OpenUrl(std::string_view url) {
    if (!IsWebAddress(url)) {
        Log::Warningf("Not opening '{}': only http and https addresses are opened", url);
        return false;
    }
    if (!Backend().OpenInBrowser(std::string(url))) {
        Log::Warningf("Could not open '{}' in the browser", url);
        return false;
    }
    return true;
}

}  // namespace tb::net
