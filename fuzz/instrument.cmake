# Fuzzing builds instrument every library for libFuzzer's coverage and run under AddressSanitizer and
# UndefinedBehaviorSanitizer, so a memory fault or undefined behaviour anywhere a fuzzed input reaches
# stops the run with the input that caused it.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "TIDEBITE_FUZZ needs clang's libFuzzer: configure with "
                      "-DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14")
endif()
set(TIDEBITE_SANITIZERS address,undefined)
add_compile_options(-fsanitize=fuzzer-no-link,${TIDEBITE_SANITIZERS} -fno-sanitize-recover=undefined
                    -fno-omit-frame-pointer)
add_link_options(-fsanitize=${TIDEBITE_SANITIZERS})
