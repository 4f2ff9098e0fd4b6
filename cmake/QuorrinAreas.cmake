# One static library per runner area. Sources are every .cpp/.c in the area's folder; USES names
# the areas whose headers it includes (their libraries link after it). An area with no sources
# is an interface library that passes its uses on.
set(QUORRIN_RUNNER_LIBS "" CACHE INTERNAL "")

function(quorrin_area_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;USES" ${ARGN})
  set(srcs "")
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB dir_srcs CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.c)
    list(APPEND srcs ${dir_srcs})
  endforeach()
  set(uses "")
  foreach(area IN LISTS ARG_USES)
    list(APPEND uses runner_${area})
  endforeach()
  if(NOT srcs)
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${uses} quorrin_thirdparty)
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/runner ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${uses} quorrin_thirdparty)
  if(QUORRIN_FUZZ)
    # Coverage feedback for the fuzz targets: the readers they drive live in these libraries.
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
  set(QUORRIN_RUNNER_LIBS ${QUORRIN_RUNNER_LIBS} ${name} CACHE INTERNAL "")
endfunction()

# A GoogleTest executable made of every .cpp in the given test folders. Its tests are registered
# with CTest by suite (see QuorrinGroupedTests.cmake): with GROUP_SIZE 0 (the default) each suite
# whole in one process, shuffled with SHUFFLE, the play-throughs in shards; with a GROUP_SIZE in
# groups of consecutive tests of one suite. The play-throughs (with a GROUP_SIZE) and the SOLO
# suites keep a process per test. ONLY names the suites to register (all when empty).
function(quorrin_test_suite name)
  cmake_parse_arguments(ARG "SHUFFLE" "GROUP_SIZE" "DIRS;LIBS;SOLO;ONLY;PCH" ${ARGN})
  if(NOT ARG_GROUP_SIZE)
    set(ARG_GROUP_SIZE 0)
  endif()
  set(srcs "")
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB dir_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND srcs ${dir_srcs})
  endforeach()
  if(ARG_ONLY)
    # A build that runs only some of the suites compiles only their files (and the files that hold
    # no tests: the fixtures and helpers the suites share).
    set(kept "")
    foreach(src IN LISTS srcs)
      file(STRINGS ${src} tests REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST)\\(")
      set(keep ON)
      if(tests)
        set(keep OFF)
        foreach(line IN LISTS tests)
          string(REGEX REPLACE "^[A-Z_]+\\(([A-Za-z0-9_]+).*" "\\1" suite "${line}")
          if(suite IN_LIST ARG_ONLY)
            set(keep ON)
            break()
          endif()
        endforeach()
      endif()
      if(keep)
        list(APPEND kept ${src})
      endif()
    endforeach()
    set(srcs ${kept})
  endif()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  # The test framework's header is most of what a test file costs to parse: each suite parses it once.
  # PCH names the suite's own headers that most of its files include.
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <algorithm> <cmath> <cstdint> <cstring> <string> <vector>
                            ${ARG_PCH})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} quorrin_testsupport GTest::gtest GTest::gmock)
  # The sanitizers' options come from the caller's environment (scripts/test sets them).
  set(environment "TZ=UTC;LC_ALL=C.UTF-8;SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
  # Listed when CTest runs, as the tests of the other suites are, so a rebuilt executable is listed
  # again.
  set(ctest_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_grouped_tests.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_grouped_include.cmake")
  set(grouping "${PROJECT_SOURCE_DIR}/cmake/QuorrinGroupedTests.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(exe [==[$<TARGET_FILE:${name}>]==])
set(ctest_file [==[${ctest_file}]==])
if(EXISTS \"\${exe}\")
  if(NOT EXISTS \"\${ctest_file}\" OR NOT \"\${ctest_file}\" IS_NEWER_THAN \"\${exe}\" OR
     NOT \"\${ctest_file}\" IS_NEWER_THAN [==[${grouping}]==] OR
     NOT \"\${ctest_file}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")
    set(TEST_EXECUTABLE \"\${exe}\")
    set(TEST_WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
    set(CTEST_FILE \"\${ctest_file}\")
    set(GROUP_SIZE ${ARG_GROUP_SIZE})
    set(SHUFFLE ${ARG_SHUFFLE})
    set(SHARD_SIZE 6)
    set(SOLO_PREFIXES PlayThrough)
    set(SOLO_SUITES [==[${ARG_SOLO}]==])
    set(ONLY_SUITES [==[${ARG_ONLY}]==])
    set(TEST_ENVIRONMENT [==[${environment}]==])
    set(GROUP_TIMEOUT 1500)
    include([==[${grouping}]==])
  endif()
  include(\"\${ctest_file}\")
else()
  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# A libFuzzer target (clang builds with QUORRIN_FUZZ only); the corpus folder seeds it in CI.
function(quorrin_fuzz_target name source)
  if(NOT QUORRIN_FUZZ)
    return()
  endif()
  add_executable(${name} ${source})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARGN})
  set_property(GLOBAL APPEND PROPERTY QUORRIN_FUZZ_TARGETS ${name})
endfunction()
