#pragma once
// What every fuzz target shares: the input as text, a check that stops the run with a message (so a
// broken promise counts as a crash, like a sanitizer report), and a clean slate between inputs.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tb::fuzz {

inline std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Run once before the first input (by LLVMFuzzerInitialize, defined with it): points TIDEBITE_DATA_DIR at the
// source tree unless it is set (loaders that check referenced files look there) and keeps a handle on stderr
// for Fail, which still works when the run closes stderr (-close_fd_mask=2) to silence the loaders' error
// log.
void Initialize();

[[noreturn]] void Fail(const char* condition, const char* file, int line);

// Drops the errors the developer log keeps for the run report, so a long run does not grow.
void EndInput();

}  // namespace tb::fuzz

#define FUZZ_CHECK(condition) ((condition) ? void(0) : ::tb::fuzz::Fail(#condition, __FILE__, __LINE__))
