// The beach layout (content/data/beach.json): any text gives a layout or "file: field: reason",
// and a layout it gives keeps the promises the scene builder relies on.
#include "game/scenes/beach_layout.h"
#include "fuzz/fuzz_support.h"

using namespace tb::game;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto layout = ParseBeachLayout(std::string(tb::fuzz::AsText(data, size)), "beach.json", error);
    if (!layout) {
        FUZZ_CHECK(error.rfind("beach.json: ", 0) == 0);
        return 0;
    }
    FUZZ_CHECK(!layout->waterVolumes.empty() && !layout->npcWaterVolumes.empty());
    FUZZ_CHECK(layout->firstIntroduction.size() >= 2 && layout->sharkIntroCurve.size() >= 2);
    FUZZ_CHECK(layout->fogEnd > layout->fogStart);
    for (const auto& p : layout->props)
        FUZZ_CHECK(!p.model.empty() && p.model.find("..") == std::string::npos);
    return 0;
}
