# One ctest test per GoogleTest suite (the suite's cases run together), so that
# the names ctest prints are short enough for a terminal line: a parameterised
# suite "Kernels/Givens" is shown as "Givens". The suites are listed after each
# build of the program, as gtest_discover_tests lists cases.
set(ZV_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/ListSuites.cmake)

function(zv_add_gtest_suites target)
  set(ctest_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  add_custom_command(
    TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D TEST_EXECUTABLE=$<TARGET_FILE:${target}> -D CTEST_FILE=${ctest_file}
            -D PREFIX=${ARGN} "-D ENVIRONMENT_MODIFICATION=${ZV_NO_PRINTER_PATH}"
            -P ${ZV_SUITES_SCRIPT}
    BYPRODUCTS ${ctest_file}
    VERBATIM)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${ctest_file})
endfunction()
