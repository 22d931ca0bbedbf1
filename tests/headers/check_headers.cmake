# cmake -DINCLUDE_DIR=... -DWORK_DIR=... -DC_COMPILER=... -DC_FLAGS=... -DCXX_COMPILER=... -DCXX_FLAGS=...
#       -P check_headers.cmake
# Compiles a unit that includes nothing but one header, for every header and
# language mode, and lists every one that fails.
file(GLOB headers RELATIVE ${INCLUDE_DIR} ${INCLUDE_DIR}/*.h)
if(NOT headers)
  message(FATAL_ERROR "no headers in ${INCLUDE_DIR}")
endif()
separate_arguments(c_flags UNIX_COMMAND "${C_FLAGS}")
separate_arguments(cxx_flags UNIX_COMMAND "${CXX_FLAGS}")
set(strict -Wall -Wextra -pedantic -Werror -fsyntax-only)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

set(failures "")
foreach(header IN LISTS headers)
  string(REPLACE "." "_" unit ${header})
  foreach(mode c99 c11 c++17 c++20)
    if(mode MATCHES "\\+\\+")
      set(command ${CXX_COMPILER} ${cxx_flags} -x c++)
      set(source ${WORK_DIR}/${unit}.cpp)
    else()
      set(command ${C_COMPILER} ${c_flags} -x c)
      set(source ${WORK_DIR}/${unit}.c)
    endif()
    # The declaration keeps a header of macros only from leaving an empty unit.
    file(WRITE ${source} "#include \"${header}\"\nextern int qzHeaderCheck;\n")
    execute_process(COMMAND ${command} -std=${mode} ${strict} -I${INCLUDE_DIR} ${source}
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0)
      string(APPEND failures "${header} as ${mode}:\n${out}\n")
    endif()
  endforeach()
endforeach()

list(LENGTH headers count)
if(failures)
  message(FATAL_ERROR "headers that do not compile alone:\n${failures}")
endif()
message(STATUS "${count} headers compile alone as C99, C11, C++17 and C++20")
