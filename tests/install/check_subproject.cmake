# cmake -DSOURCE_DIR=... -DWORK_DIR=... [compiler and flag settings] -P check_subproject.cmake
# Builds a consumer that takes the library in with add_subdirectory(), and runs it.
include(${CMAKE_CURRENT_LIST_DIR}/consumer_settings.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
run("configuring the add_subdirectory consumer"
    ${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/install/subproject -B ${WORK_DIR} ${consumer_settings}
    -DQZ_SOURCE_DIR=${SOURCE_DIR})
if(EXISTS ${WORK_DIR}/qz/tests)
  message(FATAL_ERROR "the library's tests are built by default inside another project")
endif()
run("building the add_subdirectory consumer" ${CMAKE_COMMAND} --build ${WORK_DIR} --config ${CONFIG} --parallel 4)
run("the add_subdirectory consumer" ${WORK_DIR}/consumer)
message(STATUS "${output}")
