# Run by ctest when it starts, for a test executable newer than its list (tessaro_test
# with TESSARO_TEST_SUITES): lists
# its tests and writes the ctest file that runs them one suite a process, but the
# suites matching ALONE (long ones: kills, power cuts, properties), which run one
# test a process so that they still spread over the cores. Most tests take well
# under a second, about half of it starting the process: on a small machine the
# starts of two thousand processes were minutes of the run.
#   -DEXE=<test executable> -DNAME=<its target> -DOUT=<ctest file to write>
#   -DALONE=<regex over suite names> -DDIR=<working folder> -DTIMEOUT=<s a test> -DSUITE_TIMEOUT=<s a suite>
cmake_minimum_required(VERSION 3.20)
# A ctest started beside a build that is linking the binary waits for the link to
# end (a minute at most) instead of leaving its tests unlisted: the linker writes a
# new file, holding it open for writing ("Text file busy") and making it executable
# only at its end ("Permission denied").
foreach(attempt RANGE 60)
  execute_process(COMMAND "${EXE}" --gtest_list_tests OUTPUT_VARIABLE listing RESULT_VARIABLE failed TIMEOUT 60)
  if(NOT failed MATCHES "Text file busy|Permission denied")
    break()
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1)
endforeach()
if(failed)
  message(FATAL_ERROR "${NAME}: listing its tests failed: ${failed}")
endif()
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
set(suites "")
set(text "")
# A long test runs alone when its suite or its own name matches ALONE (a kill test
# inside a suite of quick ones); its suite's process then leaves it out.
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ ]+)" AND NOT suite STREQUAL "")
    set(test "${CMAKE_MATCH_1}")
    if(test MATCHES "^DISABLED_" OR suite MATCHES "^DISABLED_")
      continue()
    endif()
    if(suite MATCHES "${ALONE}" OR test MATCHES "${ALONE}")
      string(APPEND text "add_test([==[${suite}.${test}]==] [==[${EXE}]==] [==[--gtest_filter=${suite}.${test}]==])\n"
             "set_tests_properties([==[${suite}.${test}]==] PROPERTIES WORKING_DIRECTORY [==[${DIR}]==] TIMEOUT ${TIMEOUT})\n")
      if(NOT suite MATCHES "${ALONE}")
        string(MAKE_C_IDENTIFIER "${suite}" key)
        list(APPEND alone_${key} "${suite}.${test}")
      endif()
    elseif(NOT "${suite}" IN_LIST suites)
      list(APPEND suites "${suite}")
    endif()
  endif()
endforeach()
foreach(suite IN LISTS suites)
  string(MAKE_C_IDENTIFIER "${suite}" key)
  set(filter "${suite}.*")
  if(alone_${key})
    list(JOIN alone_${key} ":" left_out)
    set(filter "${filter}-${left_out}")
  endif()
  string(APPEND text "add_test([==[${NAME}:${suite}]==] [==[${EXE}]==] [==[--gtest_filter=${filter}]==])\n"
         "set_tests_properties([==[${NAME}:${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${DIR}]==] TIMEOUT ${SUITE_TIMEOUT})\n")
endforeach()
file(WRITE "${OUT}" "${text}")
