// A recorded input timeline (--input): parsing any text either fails with a message naming the line
// or gives a timeline that writes back to text parsing to the very same events.
#include <cstring>

#include "engine/input/input_timeline.h"
#include "fuzz/fuzz_support.h"

using namespace tb;

namespace {

bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0 || (a != a && b != b);
}

bool SameEntry(const TimelineEntry& a, const TimelineEntry& b) {
    const InputEvent &x = a.event, &y = b.event;
    return a.frame == b.frame && x.type == y.type && x.code == y.code && x.down == y.down &&
           SameBits(x.value, y.value) && SameBits(x.position.x, y.position.x) &&
           SameBits(x.position.y, y.position.y) && SameBits(x.delta.x, y.delta.x) &&
           SameBits(x.delta.y, y.delta.y);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto timeline = InputTimeline::Parse(tb::fuzz::AsText(data, size), "fuzz.txt", error);
    if (!timeline) {
        FUZZ_CHECK(error.rfind("fuzz.txt:", 0) == 0);
        return 0;
    }
    std::string text = timeline->ToText();
    auto again = InputTimeline::Parse(text, "again.txt", error);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->mobile == timeline->mobile);
    FUZZ_CHECK(again->entries.size() == timeline->entries.size());
    for (size_t i = 0; i < again->entries.size(); ++i)
        FUZZ_CHECK(SameEntry(again->entries[i], timeline->entries[i]));
    return 0;
}
