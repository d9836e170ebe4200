// A bindings file: any text parses or fails with "source: field: reason"; never a crash or an
// exception escaping the parser.
#include "engine/input/input_bindings.h"
#include "fuzz/fuzz_support.h"

using namespace tb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto bindings = ParseInputBindings(tb::fuzz::AsText(data, size), "bindings.json", error);
    if (!bindings) {
        FUZZ_CHECK(error.rfind("bindings.json: ", 0) == 0);
        return 0;
    }
    FUZZ_CHECK(bindings->deadZone >= 0 && bindings->deadZone < 1);
    for (const AxisBinding& axis : bindings->axes) FUZZ_CHECK(bindings->FindAxis(axis.name) != nullptr);
    for (const ButtonBinding& button : bindings->buttons)
        for (int mouse : button.mouse) FUZZ_CHECK(mouse >= 0 && mouse < kMouseButtonCount);
    return 0;
}
