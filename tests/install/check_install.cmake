# cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... [compiler and flag settings] -P check_install.cmake
# Installs the build into WORK_DIR/prefix, checks the sonames and search paths
# of what was installed, builds and runs a find_package consumer and a
# pkg-config consumer against it, and runs qzrun from a moved copy of it.

include(${CMAKE_CURRENT_LIST_DIR}/consumer_settings.cmake)

function(expect_elf file soname runpath)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
  run("readelf" ${READELF} -d ${file})
  foreach(field soname runpath)
    string(REGEX MATCH "Library ${field}: \\[([^]]*)\\]" ignored "${output}")
    if(NOT "${CMAKE_MATCH_1}" STREQUAL "${${field}}")
      message(FATAL_ERROR "${file}: ${field} '${CMAKE_MATCH_1}', expected '${${field}}'")
    endif()
  endforeach()
endfunction()

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
run("cmake --install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --config ${CONFIG})

# Libraries by versioned soname, with the raster library also under the plain
# name that libQZ_VM.so opens; everything finds its siblings relative to itself.
set(lib ${prefix}/${LIBDIR})
foreach(name QZ_VM QZ_PLATFORM QZ_VGFX)
  expect_elf(${lib}/lib${name}.so.1 lib${name}.so.1 "$ORIGIN")
endforeach()
if(NOT EXISTS ${lib}/libQZ_VGFX.so)
  message(FATAL_ERROR "the raster library is not installed as ${lib}/libQZ_VGFX.so")
endif()
file(RELATIVE_PATH bin_to_lib ${prefix}/${BINDIR} ${lib})
expect_elf(${prefix}/${BINDIR}/qzrun "" "$ORIGIN/${bin_to_lib}")

set(consumer ${WORK_DIR}/cmake-consumer)
run("configuring the find_package consumer"
    ${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/install/consumer -B ${consumer} ${consumer_settings}
    -DCMAKE_PREFIX_PATH=${prefix})
run("building the find_package consumer" ${CMAKE_COMMAND} --build ${consumer} --config ${CONFIG})
run("the find_package consumer" ${consumer}/consumer)

# The C host example, compiled with the flags pkg-config gives and nothing else.
run("pkg-config" ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${lib}/pkgconfig ${PKG_CONFIG} --cflags --libs qz)
string(STRIP "${output}" pc_flags)
separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
separate_arguments(c_flags UNIX_COMMAND "${C_FLAGS}")
separate_arguments(link_flags UNIX_COMMAND "${EXE_LINKER_FLAGS}")
set(host ${WORK_DIR}/host_c)
run("compiling examples/host_c with pkg-config's flags"
    ${C_COMPILER} ${c_flags} -std=c11 -Wall -Wextra -pedantic -Werror ${SOURCE_DIR}/examples/host_c/main.c
    -o ${host} ${pc_flags} ${link_flags} -Wl,-rpath,${lib})
run("the pkg-config consumer" ${host})
if(NOT output MATCHES "TEN FACTORIAL IS 3628800")
  message(FATAL_ERROR "the pkg-config consumer printed:\n${output}")
endif()

# Moved elsewhere, the installed qzrun still finds its libraries.
file(RENAME ${prefix} ${WORK_DIR}/moved)
run("the moved qzrun" ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ${WORK_DIR}/moved/${BINDIR}/qzrun)
if(NOT output STREQUAL "sum of 1 to 65535 = 2147450880\n")
  message(FATAL_ERROR "the moved qzrun printed:\n${output}")
endif()
message(STATUS "installed, consumed through find_package and pkg-config, and moved")
