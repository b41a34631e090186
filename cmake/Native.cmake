# Native build: the core's unit tests and benchmarks; with PELLOW_FUZZ, the
# fuzz targets instead.
if(PELLOW_FUZZ)
  add_executable(profile_fuzz tests/fuzz/ProfileFuzz.cpp)
  target_include_directories(profile_fuzz PRIVATE tests)
  target_link_libraries(profile_fuzz PRIVATE pellow_core)
  target_compile_options(profile_fuzz PRIVATE ${PELLOW_WARNINGS} -Wno-sign-conversion -Wno-conversion)
  target_link_options(profile_fuzz PRIVATE -fsanitize=fuzzer)
  add_executable(history_fuzz tests/fuzz/HistoryFuzz.cpp)
  target_include_directories(history_fuzz PRIVATE tests)
  target_link_libraries(history_fuzz PRIVATE pellow_core)
  target_compile_options(history_fuzz PRIVATE ${PELLOW_WARNINGS})
  target_link_options(history_fuzz PRIVATE -fsanitize=fuzzer)
  return()
endif()

enable_testing()
find_package(GTest REQUIRED)
find_package(Threads REQUIRED)

add_library(pellow_fakes INTERFACE)
target_include_directories(pellow_fakes INTERFACE tests)

file(GLOB PELLOW_UNIT_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/unit/*.cpp)
add_executable(unit_tests ${PELLOW_UNIT_TESTS})
target_link_libraries(unit_tests PRIVATE pellow_core pellow_fakes GTest::gtest GTest::gtest_main Threads::Threads)
# -Wnull-dereference sees false alarms inside libstdc++ stream code at -O2.
# The tests' own code is compiled unoptimised whatever the build type: at -O2
# with debug information it took most of the native trees' build time, and
# what the tests check, the core, keeps the build type's flags.
target_compile_options(unit_tests PRIVATE ${PELLOW_TEST_WARNINGS} -Wno-sign-conversion -Wno-conversion -Wno-null-dereference
                       -O0)
# GoogleTest's header and the library headers most test files include, parsed
# once for all of them.
target_precompile_headers(unit_tests PRIVATE <gtest/gtest.h> <functional> <optional> <string> <vector>)
include(GoogleTest)
gtest_discover_tests(unit_tests DISCOVERY_TIMEOUT 60)

# Benchmarks: built with the tests, run by hand (scripts/bench.sh).
find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_executable(settings_bench bench/SettingsBench.cpp)
  target_link_libraries(settings_bench PRIVATE pellow_core benchmark::benchmark Threads::Threads)
  add_executable(status_tick_bench bench/StatusTickBench.cpp bench/AllocationCount.cpp)
  target_link_libraries(status_tick_bench PRIVATE pellow_core benchmark::benchmark Threads::Threads)
  target_compile_options(status_tick_bench PRIVATE ${PELLOW_WARNINGS})
  add_executable(history_bench bench/HistoryBench.cpp bench/AllocationCount.cpp)
  target_link_libraries(history_bench PRIVATE pellow_core benchmark::benchmark Threads::Threads)
  target_compile_options(history_bench PRIVATE ${PELLOW_WARNINGS})
  add_executable(popup_closer_bench bench/PopupCloserBench.cpp bench/AllocationCount.cpp)
  target_link_libraries(popup_closer_bench PRIVATE pellow_core pellow_fakes benchmark::benchmark Threads::Threads)
  target_compile_options(popup_closer_bench PRIVATE ${PELLOW_WARNINGS})
endif()
