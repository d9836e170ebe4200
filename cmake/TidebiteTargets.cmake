# Shared helpers for the project's targets: warnings, module libraries, tests, benchmarks.

function(tidebite_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
  if(TIDEBITE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# tidebite_module(<name> SOURCES ... [DEPS ...] [SYSTEM_DEPS ...])
# Builds the static library engine_<name> (alias tidebite::<name>) rooted at the repository,
# so headers are included as "engine/<name>/file.h".
function(tidebite_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  tidebite_warnings(${target})
endfunction()

# tidebite_test(<name> SOURCES ... DEPS ...): one GoogleTest executable registered with CTest.
function(tidebite_test target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} tidebite_test_support GTest::gtest_main GTest::gmock)
  tidebite_warnings(${target})
  gtest_discover_tests(${target}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${ARG_LABELS}" ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;TIDEBITE_DATA_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# tidebite_bench(<name> SOURCES ... DEPS ...): a Google Benchmark executable.
function(tidebite_bench target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  tidebite_warnings(${target})
endfunction()
