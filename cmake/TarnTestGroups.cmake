# Run by CTest (through the include file that tarn_tests writes for a
# program named by SHARED_WORLD), whenever the program is newer than its list
# of groups: asks the program for its tests and writes, for each group of up
# to GROUP_SIZE tests of one suite, the CTest tests of the group
# (cmake/test_group.py):
#   "<program>/<suite>.<k>of<n>"      runs the group's tests in one process,
#                                     which share the world it starts;
#   "<Suite>.<Test>", one a test      that test's result, under its own name
#                                     (CTest runs the group first);
#   "<program>/<suite>.<k>of<n>.end"  fails when the process ended otherwise
#                                     than its tests' results say.
# One suite may be in several programs; a group's tests run in the order the
# program lists them.
#
# Expects: TEST_EXECUTABLE, TEST_PROGRAM (its short name), TEST_EMULATOR (may
# be empty), TEST_WORKING_DIR, TEST_LABEL, GROUP_SIZE, TEST_LOCK (may be
# empty), TEST_GROUP_SCRIPT, CTEST_FILE.

function(tarn_write_test_groups)
  set(command ${TEST_EMULATOR} "${TEST_EXECUTABLE}" --gtest_list_tests)
  execute_process(COMMAND ${command}
    WORKING_DIRECTORY "${TEST_WORKING_DIR}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors
    TIMEOUT 600)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${result}):\n${output}\n${errors}")
  endif()

  # The listing: "Suite." lines, each followed by its tests indented by two
  # spaces (a parameterised one followed by "  # GetParam() = ...").
  string(REPLACE ";" "\\;" output "${output}")
  string(REPLACE "\n" ";" lines "${output}")
  set(suites "")
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.$")
      set(suite "${CMAKE_MATCH_1}")
      if(suite MATCHES "^DISABLED_|/DISABLED_")
        set(suite "")
      else()
        list(APPEND suites "${suite}")
        set(tests_${suite} "")
      endif()
    elseif(suite AND line MATCHES "^  ([^ #]+)")
      set(test "${CMAKE_MATCH_1}")
      if(NOT test MATCHES "^DISABLED_")
        list(APPEND tests_${suite} "${suite}.${test}")
      endif()
    endif()
  endforeach()

  set(script "")
  foreach(suite IN LISTS suites)
    list(LENGTH tests_${suite} count)
    if(count EQUAL 0)
      continue()
    endif()
    math(EXPR groups "(${count} + ${GROUP_SIZE} - 1) / ${GROUP_SIZE}")
    # Groups of even size, the earlier ones one larger.
    math(EXPR base "${count} / ${groups}")
    math(EXPR larger "${count} % ${groups}")
    set(first 0)
    foreach(index RANGE 1 ${groups})
      set(size ${base})
      if(index LESS_EQUAL larger)
        math(EXPR size "${size} + 1")
      endif()
      math(EXPR last "${first} + ${size} - 1")
      set(first_of_group ${first})
      set(filter "")
      foreach(at RANGE ${first} ${last})
        list(GET tests_${suite} ${at} name)
        if(filter)
          string(APPEND filter ":")
        endif()
        string(APPEND filter "${name}")
      endforeach()
      math(EXPR first "${last} + 1")
      set(group "${TEST_PROGRAM}/${suite}.${index}of${groups}")
      set(folder "${TEST_WORKING_DIR}/test_groups/${group}")
      set(run "")
      foreach(part IN LISTS TEST_EMULATOR)
        string(APPEND run " [==[${part}]==]")
      endforeach()
      # The groups take the longest: CTest starts them before the others,
      # and those of a program named by LONG first of all.
      math(EXPR cost "${size} * 100")
      if(TEST_LOCK)
        math(EXPR cost "${cost} + 10000")
      endif()
      # The group's run, each of its tests' result by the test's own name,
      # and the check of how the program ended.
      string(APPEND script
        "add_test([==[${group}]==] python3 [==[${TEST_GROUP_SCRIPT}]==] run [==[${folder}]==]${run}"
        " [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
        "set_tests_properties([==[${group}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]"
        " LABELS [==[${TEST_LABEL}]==] COST ${cost} FIXTURES_SETUP [==[${group}]==]")
      if(TEST_LOCK)
        string(APPEND script " RESOURCE_LOCK [==[${TEST_LOCK}]==]")
      endif()
      string(APPEND script ")\n")
      foreach(at RANGE ${first_of_group} ${last})
        list(GET tests_${suite} ${at} name)
        string(APPEND script
          "add_test([==[${name}]==] python3 [==[${TEST_GROUP_SCRIPT}]==] result [==[${folder}]==] [==[${name}]==])\n"
          "set_tests_properties([==[${name}]==] PROPERTIES LABELS [==[${TEST_LABEL}]==] FIXTURES_REQUIRED [==[${group}]==]"
          " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==])\n")
      endforeach()
      string(APPEND script
        "add_test([==[${group}.end]==] python3 [==[${TEST_GROUP_SCRIPT}]==] end [==[${folder}]==])\n"
        "set_tests_properties([==[${group}.end]==] PROPERTIES LABELS [==[${TEST_LABEL}]==] FIXTURES_CLEANUP [==[${group}]==])\n")
    endforeach()
  endforeach()
  file(WRITE "${CTEST_FILE}" "${script}")
endfunction()
