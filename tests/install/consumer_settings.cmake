# Shared by the consumer checks: run(what command...) fails the check with the
# command's output, and consumer_settings holds the library build's compilers,
# flags and toolchain, so that a consumer matches its ABI.
function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${ARGN}\n${out}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

set(consumer_settings -G ${GENERATOR} -DCMAKE_BUILD_TYPE=${CONFIG}
                      -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
                      "-DCMAKE_C_FLAGS=${C_FLAGS}" "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
                      "-DCMAKE_EXE_LINKER_FLAGS=${EXE_LINKER_FLAGS}"
                      "-DCMAKE_SHARED_LINKER_FLAGS=${SHARED_LINKER_FLAGS}")
if(TOOLCHAIN)
  list(APPEND consumer_settings -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
endif()
