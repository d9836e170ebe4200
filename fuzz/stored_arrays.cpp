// A stored array entry as the settings file could hold it after damage or tampering: the readers must
// answer an array or an empty one, and an array they answer must store back to an entry that reads
// the same.
#include "game/foundation/stored_arrays.h"
#include "engine/storage/stored_settings.h"
#include "fuzz/fuzz_support.h"

using namespace tb;
using tb::game::StoredArrays;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StoredSettings::SetString("entry", tb::fuzz::AsText(data, size));

    auto ints = StoredArrays::GetIntArray("entry");
    auto bools = StoredArrays::GetBoolArray("entry");
    auto strings = StoredArrays::GetStringArray("entry");
    // One entry is one kind of array: at most one reader finds something in it.
    FUZZ_CHECK(int(!ints.empty()) + int(!bools.empty()) + int(!strings.empty()) <= 1);

    FUZZ_CHECK(StoredArrays::SetIntArray("again", ints));
    FUZZ_CHECK(StoredArrays::GetIntArray("again") == ints);
    FUZZ_CHECK(StoredArrays::SetBoolArray("again", bools));
    FUZZ_CHECK(StoredArrays::GetBoolArray("again") == bools);
    FUZZ_CHECK(StoredArrays::SetStringArray("again", strings));
    FUZZ_CHECK(StoredArrays::GetStringArray("again") == strings);
    tb::fuzz::EndInput();
    return 0;
}
