# Writes CTEST_FILE with one add_test per suite of the GoogleTest program
# TEST_EXECUTABLE; each test name is PREFIX followed by the suite's name
# without its instantiation prefix (the whole name where two would clash),
# with ENVIRONMENT_MODIFICATION (when given) for each.
execute_process(COMMAND ${TEST_EXECUTABLE} --gtest_list_tests OUTPUT_VARIABLE listing
                RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed: ${result}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.")
    list(APPEND suites "${CMAKE_MATCH_1}")
  endif()
endforeach()
set(names "")
foreach(suite IN LISTS suites)
  string(REGEX REPLACE "^.*/" "" short "${suite}")
  list(APPEND names "${short}")
endforeach()
set(content "")
foreach(suite IN LISTS suites)
  string(REGEX REPLACE "^.*/" "" name "${suite}")
  # A short name that another suite has too: the whole name.
  set(same "${names}")
  list(FILTER same INCLUDE REGEX "^${name}$")
  list(LENGTH same count)
  if(count GREATER 1)
    string(REPLACE "/" "." name "${suite}")
  endif()
  string(APPEND content
         "add_test([=[${PREFIX}${name}]=] [=[${TEST_EXECUTABLE}]=] [=[--gtest_filter=${suite}.*]=])\n")
  if(ENVIRONMENT_MODIFICATION)
    string(APPEND content "set_tests_properties([=[${PREFIX}${name}]=] PROPERTIES "
                          "ENVIRONMENT_MODIFICATION [=[${ENVIRONMENT_MODIFICATION}]=])\n")
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${content}")
