# cmake -DQZRUN=... -DPNG_SAME=... -DARGS=a|b -DEXPECTED=file.png -DACTUAL=file.png
#       [-DWRAP=xvfb-run|-a] [-DUPDATE=ON] -P check_frame.cmake
# Runs qzrun with args (which write ACTUAL) and checks that ACTUAL holds the
# pixels of EXPECTED; UPDATE copies ACTUAL over EXPECTED instead. Exit status
# 3 of qzrun (built without the SDL2 back end) skips the test.
string(REPLACE "|" ";" args "${ARGS}")
string(REPLACE "|" ";" wrap "${WRAP}")
if(wrap STREQUAL "SKIP")
  message("SKIPPED: xvfb-run is not installed")
  return()
endif()
file(REMOVE ${ACTUAL})
execute_process(COMMAND ${wrap} ${QZRUN} ${args} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(status EQUAL 3)
  message("SKIPPED: ${err}")
  return()
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "qzrun ${args}: exit status ${status}\n${out}${err}")
endif()
if(UPDATE)
  file(COPY_FILE ${ACTUAL} ${EXPECTED})
  return()
endif()
execute_process(COMMAND ${PNG_SAME} ${EXPECTED} ${ACTUAL} RESULT_VARIABLE same ERROR_VARIABLE diff)
if(NOT same EQUAL 0)
  message(FATAL_ERROR "${ACTUAL} differs from ${EXPECTED}: ${diff}")
endif()
