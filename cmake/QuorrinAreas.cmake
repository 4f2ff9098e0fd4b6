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

# A GoogleTest executable made of every .cpp in the given test folders.
function(quorrin_test_suite name)
  cmake_parse_arguments(ARG "" "" "DIRS;LIBS" ${ARGN})
  set(srcs "")
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB dir_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND srcs ${dir_srcs})
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} quorrin_testsupport GTest::gtest GTest::gmock)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "TZ=UTC;LC_ALL=C.UTF-8;SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1"
               TIMEOUT 300)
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
