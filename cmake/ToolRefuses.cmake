# Runs TOOL with the arguments ARG1 and ARG2 and fails unless it exits non-zero with ERROR in its
# standard error. Used by tests that pin how a tool refuses its input.
execute_process(COMMAND ${TOOL} ${ARG1} ${ARG2} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(rc EQUAL 0)
  message(FATAL_ERROR "${TOOL} accepted ${ARG1}:\n${out}")
endif()
string(FIND "${err}" "${ERROR}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${TOOL} did not report \"${ERROR}\":\n${err}")
endif()
