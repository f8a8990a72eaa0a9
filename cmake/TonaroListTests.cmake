# cmake -D program=<test program> -D out=<file> -P TonaroListTests.cmake
# Writes the program's suites and cases (GoogleTest's list) to <file>, touched only on change.
execute_process(COMMAND ${program} --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "listing the cases of ${program} failed (${status}):\n${listing}${errors}")
endif()
set(old "")
if(EXISTS ${out})
  file(READ ${out} old)
endif()
if(NOT old STREQUAL listing)
  file(WRITE ${out} "${listing}")
endif()
