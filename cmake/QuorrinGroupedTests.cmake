# Run by CTest before it runs the tests: lists the tests of a GoogleTest executable and registers
# them with CTest, so that a suite whose tests start the same program pays its start-up once per
# process instead of once per test.
#
# With GROUP_SIZE 0 each suite is one CTest test that runs the suite whole in one process, in a
# shuffled order where SHUFFLE is set (GoogleTest prints the seed, that of GTEST_RANDOM_SEED or one
# it drew, so a failing order can be replayed with --gtest_random_seed); suites whose names begin with one of the SOLO_PREFIXES
# (whole-room play-throughs, seconds to minutes a test) are dealt out to shards of about SHARD_SIZE
# tests, each one process, so that they run side by side; the SOLO_SUITES (play-throughs among
# them) keep a process per test.
# With a GROUP_SIZE above 0 the tests are registered in groups of up to GROUP_SIZE consecutive tests
# of one suite, in their order; the suites with SOLO_PREFIXES and the SOLO_SUITES, whose tests
# expect a program of their own, keep one process per test. A group's name is its suite's name with
# the group's number, or the test's own name when the group holds one test.
# Where ONLY_SUITES is not empty, only the suites it names are registered.
#
# Expects: TEST_EXECUTABLE, TEST_WORKING_DIR, CTEST_FILE, GROUP_SIZE, SHUFFLE, SHARD_SIZE,
# SOLO_PREFIXES, SOLO_SUITES, ONLY_SUITES, TEST_ENVIRONMENT (a list), GROUP_TIMEOUT.

function(quorrin_write_grouped_tests)
  execute_process(
    COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${TEST_WORKING_DIR}"
    TIMEOUT 120
    OUTPUT_VARIABLE listing
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${status}):\n${listing}")
  endif()

  set(script "")
  # The test's environment is one property value: the variables as one list.
  set(environment "${TEST_ENVIRONMENT}")

  # Adds one CTest test that runs the tests `filter` selects, with the arguments `arguments` and
  # the environment entries `extra` besides the common ones. Without timings of an earlier run
  # CTest starts the costliest first: play-throughs, then the larger groups and suites.
  macro(add_one name filter arguments cost extra)
    string(APPEND script "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==]${arguments})\n")
    string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==] "
           "SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==] TIMEOUT ${GROUP_TIMEOUT} COST ${cost} "
           "ENVIRONMENT [==[${environment}${extra}]==])\n")
  endmacro()

  # Registers the tests gathered in `members` of `suite` as one group (GROUP_SIZE above 0).
  macro(flush_group)
    list(LENGTH members count)
    if(count GREATER 0)
      math(EXPR group_number "${group_number} + 1")
      set(filter "")
      foreach(member IN LISTS members)
        string(APPEND filter "${suite}.${member}:")
      endforeach()
      string(REGEX REPLACE ":$" "" filter "${filter}")
      if(count EQUAL 1)
        set(name "${suite}.${members}")
      else()
        set(name "${suite}.group${group_number}")
      endif()
      if(play_through)
        set(cost 1000)
      else()
        math(EXPR cost "10 * ${count}")
      endif()
      add_one("${name}" "${filter}" "" ${cost} "")
      set(members "")
    endif()
  endmacro()

  # Registers the suite whose tests `members` holds whole (GROUP_SIZE 0).
  macro(flush_suite)
    list(LENGTH members count)
    if(count GREATER 0)
      # The order's seed comes from GTEST_RANDOM_SEED where it is set, else from the clock.
      set(shuffled " --gtest_shuffle")
      if(NOT SHUFFLE)
        set(shuffled "")
      endif()
      if(play_through)
        math(EXPR shards "(${count} + ${SHARD_SIZE} - 1) / ${SHARD_SIZE}")
      else()
        set(shards 1)
      endif()
      if(shards GREATER 1)
        math(EXPR last "${shards} - 1")
        foreach(index RANGE ${last})
          math(EXPR number "${index} + 1")
          add_one("${suite}.shard${number}" "${suite}.*" "${shuffled}" 1000
                  ";GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
        endforeach()
      else()
        math(EXPR cost "10 * ${count}")
        add_one("${suite}" "${suite}.*" "${shuffled}" ${cost} "")
      endif()
      set(members "")
    endif()
  endmacro()

  # Starts the suite `next_suite`: whether it is wanted, played through or solo.
  macro(begin_suite)
    set(suite "${next_suite}")
    set(group_number 0)
    set(members "")
    set(wanted TRUE)
    if(ONLY_SUITES)
      # (list(FIND), not IN_LIST: CTest reads this file without the project's policy settings.)
      list(FIND ONLY_SUITES "${suite}" only_index)
      if(only_index EQUAL -1)
        set(wanted FALSE)
      endif()
    endif()
    set(solo FALSE)
    set(listed_solo FALSE)
    set(play_through FALSE)
    list(FIND SOLO_SUITES "${suite}" solo_index)
    if(solo_index GREATER -1)
      set(solo TRUE)
      set(listed_solo TRUE)
    endif()
    foreach(prefix IN LISTS SOLO_PREFIXES)
      string(FIND "${suite}" "${prefix}" at)
      if(at EQUAL 0)
        set(solo TRUE)
        set(play_through TRUE)
      endif()
    endforeach()
  endmacro()

  set(suite "")
  set(members "")
  set(wanted FALSE)
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  list(APPEND lines "END-OF-LIST.")
  foreach(line IN LISTS lines)
    # Drop the value comments of parameterised tests ("  Name/0  # GetParam() = ...").
    string(REGEX REPLACE "[ ]+#.*$" "" line "${line}")
    if(line STREQUAL "")
      continue()
    endif()
    if(line MATCHES "^[ ]+(.+)$")
      set(test "${CMAKE_MATCH_1}")
      if(NOT wanted OR test MATCHES "^DISABLED_" OR suite MATCHES "^DISABLED_")
        continue()
      endif()
      list(APPEND members "${test}")
      list(LENGTH members count)
      if(solo AND (listed_solo OR NOT play_through))
        flush_group()
      elseif(GROUP_SIZE GREATER 0 AND (solo OR count GREATER_EQUAL GROUP_SIZE))
        flush_group()
      endif()
    elseif(line MATCHES "^(.+)\\.$")
      set(next_suite "${CMAKE_MATCH_1}")
      if(GROUP_SIZE GREATER 0)
        flush_group()
      else()
        flush_suite()
      endif()
      begin_suite()
    endif()
  endforeach()
  file(WRITE "${CTEST_FILE}" "${script}")
endfunction()

quorrin_write_grouped_tests()
