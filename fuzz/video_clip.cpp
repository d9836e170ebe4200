// A video clip's description (clip.json beside its frames): any text gives a usable frame rate or an
// error naming the file.
#include <cmath>

#include "engine/platform/video_player.h"
#include "fuzz/fuzz_support.h"

using namespace tb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    float fps = 0;
    std::string error;
    if (VideoClip::ParseDescription(tb::fuzz::AsText(data, size), "clip.json", fps, error))
        FUZZ_CHECK(std::isfinite(fps) && fps > 0);
    else
        FUZZ_CHECK(error.rfind("clip.json: ", 0) == 0);
    return 0;
}
