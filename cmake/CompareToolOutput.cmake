# Runs TOOL with the arguments ARG1 and ARG2 and fails unless its standard output equals the file EXPECTED.
# Used by tests that pin what a tool prints from a separate process.
execute_process(COMMAND ${TOOL} ${ARG1} ${ARG2} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${TOOL} failed (${rc}): ${err}")
endif()
file(READ ${EXPECTED} want)
if(NOT out STREQUAL want)
  message(FATAL_ERROR "output differs from ${EXPECTED}:\n${out}")
endif()
