// The service settings (content/config/app.json, endpoints.json, ads.json). The input holds the three
// texts separated by NUL bytes (JSON text never holds one); they load or fail naming file and field.
#include <cmath>

#include "engine/platform/service_settings.h"
#include "fuzz/fuzz_support.h"

using namespace tb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input = tb::fuzz::AsText(data, size);
    std::string texts[3];
    for (auto& text : texts) {
        size_t end = std::min(input.find('\0'), input.size());
        text = input.substr(0, end);
        input.remove_prefix(std::min(end + 1, input.size()));
    }
    ServiceSettings settings;
    std::string error;
    if (!ServiceSettings::Parse("config", texts[0], texts[1], texts[2], settings, error)) {
        FUZZ_CHECK(error.rfind("config/", 0) == 0);
        return 0;
    }
    FUZZ_CHECK(error.empty());
    const AdSettings& ads = settings.ads;
    for (float seconds :
         {ads.loadSeconds, ads.rewardedSeconds, ads.interstitialSeconds, ads.closableAfterSeconds})
        FUZZ_CHECK(std::isfinite(seconds) && seconds > 0);
    FUZZ_CHECK(ads.rewardAmount > 0);
    for (const std::string* address : {&settings.endpoints.connectivityPrimary, &settings.endpoints.notice})
        FUZZ_CHECK(address->rfind("https://", 0) == 0 || address->rfind("http://", 0) == 0);
    return 0;
}
