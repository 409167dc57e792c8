# Runs PROGRAM with ARGS and fails unless it exits with EXPECT and, when ERROR is given, its
# output holds that line (a regular expression).
execute_process(COMMAND ${PROGRAM} ${ARGS} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL ${EXPECT})
  message(FATAL_ERROR "expected exit ${EXPECT}, got ${rc}\n${out}\n${err}")
endif()
if(EXPECT EQUAL 1 AND err STREQUAL "")
  message(FATAL_ERROR "exit 1 without an error line")
endif()
if(DEFINED ERROR AND NOT "${out}${err}" MATCHES "${ERROR}")
  message(FATAL_ERROR "exit ${rc} as expected, but the output lacks \"${ERROR}\"\n${out}\n${err}")
endif()
