# cmake -DQZRUN=... -DARGS=a|b -DSTATUS=n -DEXPECT=regex -P check_run.cmake
string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND ${QZRUN} ${args} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status STREQUAL STATUS)
  message(FATAL_ERROR "qzrun ${args}: exit status ${status}, expected ${STATUS}\n${out}${err}")
endif()
if(NOT "${out}${err}" MATCHES "${EXPECT}")
  message(FATAL_ERROR "qzrun ${args}: output does not match '${EXPECT}':\n${out}${err}")
endif()
