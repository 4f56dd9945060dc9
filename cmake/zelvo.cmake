# zelvo_test(NAME name SOURCES ... LIBS ... [TIMEOUT s] [COST s] [ARGS ...])
# zelvo_test(NAME name PROGRAM program [TIMEOUT s] [COST s] [ARGS ...])
# One GoogleTest program is one CTest test: under Wine every start costs a
# second, so a program's cases run in one process. The second form is one
# more test of a program already made (ARGS choosing some of its cases).
# COST, for the longest programs, is about the seconds one takes: ctest
# starts those first when it runs programs side by side, so that a run does
# not end with one of them going on alone (it keeps these over the times it
# measures itself).
function(zelvo_test)
  cmake_parse_arguments(T "" "NAME;PROGRAM;TIMEOUT;COST" "SOURCES;LIBS;ARGS" ${ARGN})
  if(NOT T_PROGRAM)
    set(T_PROGRAM ${T_NAME})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
    target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    if(ZELVO_WIN)
      set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    endif()
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_PROGRAM} --gtest_brief=1 ${T_ARGS})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "ZELVO_SOURCE_DIR=${PROJECT_SOURCE_DIR};ZELVO_BINARY_DIR=${CMAKE_BINARY_DIR}")
  if(T_COST)
    set_tests_properties(${T_NAME} PROPERTIES COST ${T_COST})
  endif()
endfunction()
