# Helpers shared by every folder's CMakeLists.txt.

# The .cpp files of the current folder; with RECURSE also of its subfolders (a library whose
# parts call each other in circles, like the battle, is one target over several folders).
macro(corvane_glob_sources out recurse)
  if(${recurse})
    file(GLOB_RECURSE ${out} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  else()
    file(GLOB ${out} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
endmacro()

# corvane_library(<target> [RECURSE] [SOURCES ...] [DEPS ...] [PRIVATE_DEPS ...])
# One static library per src/ folder. Without SOURCES it takes every .cpp of its folder.
# Headers are included as "<folder>/<File>.h" relative to src/.
function(corvane_library target)
  cmake_parse_arguments(ARG "RECURSE" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    corvane_glob_sources(ARG_SOURCES ${ARG_RECURSE})
  endif()
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# corvane_test(<target> [RECURSE] [SOURCES ...] [DEPS ...])
# One GoogleTest executable per library, discovered by CTest when the tests run.
# Without SOURCES it takes every .cpp of its folder.
function(corvane_test target)
  cmake_parse_arguments(ARG "RECURSE" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    corvane_glob_sources(ARG_SOURCES ${ARG_RECURSE})
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  # Run from the top of the build tree: under ccache with a base folder the compiler sees relative
  # source paths, so a fixture found from __FILE__ ("../../tests/...") resolves from there.
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR} DISCOVERY_TIMEOUT 60)
endfunction()

# corvane_bench(<target> SOURCES ... [DEPS ...])
function(corvane_bench target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endfunction()

# corvane_fuzz_target(<target> SOURCES ... LINK <lib> [INSTRUMENT <libs>...])
# A libFuzzer target under ASan and UBSan (only with CORVANE_FUZZ and clang). The libraries
# named by INSTRUMENT (by default the linked one) are built with coverage for the fuzzer, so it
# steers through the parser, not only the entry point. The instrumented libraries leave out
# UBSan's function-type check: clang 14 cannot assemble a routine (a C++ coroutine) built with it
# and fuzzer coverage ("Cannot represent a difference across sections").
function(corvane_fuzz_target target)
  cmake_parse_arguments(ARG "" "LINK" "SOURCES;INSTRUMENT" ${ARGN})
  if(NOT ARG_INSTRUMENT)
    set(ARG_INSTRUMENT ${ARG_LINK})
  endif()
  foreach(lib IN LISTS ARG_INSTRUMENT)
    target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function)
  endforeach()
  add_executable(${target} ${ARG_SOURCES})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${target} PRIVATE ${ARG_LINK})
endfunction()

# Adds every subfolder of <dir> that has a CMakeLists.txt, in name order.
function(corvane_add_subfolders dir)
  file(GLOB children LIST_DIRECTORIES true ${dir}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
