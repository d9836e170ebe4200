#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "engine/core/log.h"

namespace tb::fuzz {
namespace {
int reportFd = 2;
}

void Initialize() {
    setenv("TIDEBITE_DATA_DIR", TIDEBITE_SOURCE_DIR, 0);
    if (int fd = dup(2); fd >= 0) reportFd = fd;
}

void Fail(const char* condition, const char* file, int line) {
    dprintf(reportFd, "==fuzz check failed== %s:%d: %s\n", file, line, condition);
    std::abort();
}

void EndInput() {
    Log::ClearErrors();
}

}  // namespace tb::fuzz

// libFuzzer calls this once before the first input; every target shares it.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tb::fuzz::Initialize();
    return 0;
}
