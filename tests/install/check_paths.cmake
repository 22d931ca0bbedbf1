# cmake -DSOURCE_DIR=... -P check_paths.cmake
# Taken in with add_subdirectory(), CMAKE_SOURCE_DIR and CMAKE_BINARY_DIR name
# the other project's folders: the build files name this one's through
# PROJECT_SOURCE_DIR, PROJECT_BINARY_DIR or the CMAKE_CURRENT_ folders.
file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*CMakeLists.txt ${SOURCE_DIR}/*.cmake)
set(found "")
foreach(file IN LISTS files)
  if(file MATCHES "^build")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[^#]*CMAKE_(SOURCE|BINARY)_DIR")
  foreach(line IN LISTS lines)
    string(APPEND found "  ${file}: ${line}\n")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "the top-level project's folders are named here:\n${found}")
endif()
