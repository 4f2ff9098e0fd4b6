# Run by CTest before it runs the tests: lists the tests of a GoogleTest executable and registers
# them in groups of up to GROUP_SIZE consecutive tests of one suite, one process per group, so a
# suite whose tests start the same program pays its start-up once per group instead of once per
# test. Suites whose names begin with one of the SOLO_PREFIXES (whole-room play-throughs, minutes
# each) keep one process per test so they run side by side, as do the SOLO_SUITES, whose tests
# expect a program of their own. A group's name is its suite's name
# with the group's number, or the test's own name when the group holds one test.
#
# Expects: TEST_EXECUTABLE, TEST_WORKING_DIR, CTEST_FILE, GROUP_SIZE, SOLO_PREFIXES, SOLO_SUITES,
# TEST_ENVIRONMENT (a list), GROUP_TIMEOUT.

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
  set(suite "")
  set(members "")
  set(group_number 0)
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  list(APPEND lines "END-OF-LIST.")

  # Adds one CTest test for the tests gathered in `members` of `suite`.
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
      string(APPEND script "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n")
      set(environment "")
      foreach(entry IN LISTS TEST_ENVIRONMENT)
        string(APPEND environment " [==[${entry}]==]")
      endforeach()
      # Without timings of an earlier run CTest starts the costliest tests first: play-throughs,
      # then the larger groups, then the quick tests of the other suites.
      if(play_through)
        set(cost 1000)
      else()
        math(EXPR cost "10 * ${count}")
      endif()
      string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==] "
             "SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==] TIMEOUT ${GROUP_TIMEOUT} COST ${cost} ENVIRONMENT${environment})\n")
      set(members "")
    endif()
  endmacro()

  foreach(line IN LISTS lines)
    # Drop the value comments of parameterised tests ("  Name/0  # GetParam() = ...").
    string(REGEX REPLACE "[ ]+#.*$" "" line "${line}")
    if(line STREQUAL "")
      continue()
    endif()
    if(line MATCHES "^[ ]+(.+)$")
      set(test "${CMAKE_MATCH_1}")
      if(test MATCHES "^DISABLED_" OR suite MATCHES "^DISABLED_")
        continue()
      endif()
      set(solo FALSE)
      set(play_through FALSE)
      # (list(FIND), not IN_LIST: CTest reads this file without the project's policy settings.)
      list(FIND SOLO_SUITES "${suite}" solo_index)
      if(solo_index GREATER -1)
        set(solo TRUE)
      endif()
      foreach(prefix IN LISTS SOLO_PREFIXES)
        string(FIND "${suite}" "${prefix}" at)
        if(at EQUAL 0)
          set(solo TRUE)
          set(play_through TRUE)
        endif()
      endforeach()
      list(APPEND members "${test}")
      list(LENGTH members count)
      if(solo OR count GREATER_EQUAL GROUP_SIZE)
        flush_group()
      endif()
    elseif(line MATCHES "^(.+)\\.$")
      set(next_suite "${CMAKE_MATCH_1}")
      flush_group()
      set(suite "${next_suite}")
      set(group_number 0)
    endif()
  endforeach()
  file(WRITE "${CTEST_FILE}" "${script}")
endfunction()

quorrin_write_grouped_tests()
