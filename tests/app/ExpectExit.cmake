# Runs PROGRAM with ARGS and fails unless it exits with EXPECT.
execute_process(COMMAND ${PROGRAM} ${ARGS} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL ${EXPECT})
  message(FATAL_ERROR "expected exit ${EXPECT}, got ${rc}\n${out}\n${err}")
endif()
if(EXPECT EQUAL 1 AND err STREQUAL "")
  message(FATAL_ERROR "exit 1 without an error line")
endif()
