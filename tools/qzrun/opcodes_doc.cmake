# docs/opcodes.md from the opcode table: cmake -DQZRUN=<qzrun> -DDOC=<file>
# [-DWRITE=ON] -P opcodes_doc.cmake writes it, or without WRITE fails when the
# file differs from what qzrun --list-ops=markdown prints.
execute_process(COMMAND ${QZRUN} --list-ops=markdown OUTPUT_VARIABLE generated RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "qzrun --list-ops=markdown failed (${status})")
endif()
if(WRITE)
  file(WRITE ${DOC} "${generated}")
  return()
endif()
file(READ ${DOC} checked_in)
if(NOT checked_in STREQUAL generated)
  message(FATAL_ERROR "${DOC} differs from what the opcode table (include/qz_opcodes.h) generates.\n"
                      "Regenerate it: cmake --build <build dir> --target opcodes_doc")
endif()
