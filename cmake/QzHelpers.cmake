# Shared CMake helpers: one static library per subsystem folder, the exported
# VM library made of all of them, the two sibling shared libraries, and the
# header-only folders beneath them.

set(QZ_SUBSYSTEMS "" CACHE INTERNAL "")

# WebAssembly links one module: the three libraries are static parts of it.
if(EMSCRIPTEN)
  set(QZ_LIBRARY_KIND STATIC)
else()
  set(QZ_LIBRARY_KIND SHARED)
endif()

# qz_add_subsystem(folder [dependencies...]) -> static library qz_<folder>
function(qz_add_subsystem name)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${name}/*.cpp)
  if(NOT sources)
    add_library(qz_${name} INTERFACE)
    target_include_directories(qz_${name} INTERFACE ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR})
    return()
  endif()
  add_library(qz_${name}_obj OBJECT ${sources})
  target_include_directories(qz_${name}_obj PUBLIC ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR})
  target_compile_definitions(qz_${name}_obj PUBLIC QZ_BUILDING_VM)
  add_library(qz_${name} STATIC $<TARGET_OBJECTS:qz_${name}_obj>)
  target_include_directories(qz_${name} PUBLIC ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR})
  # Objects need only the shared include folders; the link order lives on the
  # static libraries.
  foreach(dep IN LISTS ARGN)
    target_link_libraries(qz_${name} PUBLIC qz_${dep})
  endforeach()
  target_link_libraries(qz_${name} PUBLIC ${CMAKE_DL_LIBS} m)
  if(TARGET QZ_PLATFORM)
    target_link_libraries(qz_${name} PUBLIC QZ_PLATFORM)
    target_include_directories(qz_${name}_obj PUBLIC ${PROJECT_SOURCE_DIR}/include)
  endif()
  set(QZ_SUBSYSTEMS ${QZ_SUBSYSTEMS} ${name} CACHE INTERNAL "")
endfunction()

# libQZ_VM.so: every subsystem's objects, exporting exactly the names of the
# linker version script.
function(qz_add_vm_library)
  set(objects "")
  foreach(name IN LISTS QZ_SUBSYSTEMS)
    list(APPEND objects $<TARGET_OBJECTS:qz_${name}_obj>)
  endforeach()
  add_library(QZ_VM ${QZ_LIBRARY_KIND} ${objects})
  target_include_directories(QZ_VM PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>)
  set(map ${PROJECT_SOURCE_DIR}/cmake/qz_vm.map)
  target_link_options(QZ_VM PRIVATE "LINKER:--version-script=${map}" ${QZ_NO_UNDEFINED})
  set_target_properties(QZ_VM PROPERTIES LINK_DEPENDS ${map})
  target_link_libraries(QZ_VM PRIVATE ${CMAKE_DL_LIBS} m)
  if(TARGET QZ_PLATFORM)
    target_link_libraries(QZ_VM PRIVATE QZ_PLATFORM)
  endif()
endfunction()

# qz_add_header_library(folder) -> interface library qz_<folder> for a folder
# of headers only.
function(qz_add_header_library name)
  add_library(qz_${name} INTERFACE)
  target_include_directories(qz_${name} INTERFACE ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR})
endfunction()

# qz_add_shared_library(NAME folder [header libraries...]): a shared library
# from a folder, if it has sources.
function(qz_add_shared_library target folder)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_library(${target} ${QZ_LIBRARY_KIND} ${sources})
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include> PRIVATE ${PROJECT_SOURCE_DIR})
  foreach(dep IN LISTS ARGN)
    target_link_libraries(${target} PRIVATE $<BUILD_INTERFACE:qz_${dep}>)
  endforeach()
  if(EXISTS ${PROJECT_SOURCE_DIR}/${folder}/CMakeLists.txt)
    include(${PROJECT_SOURCE_DIR}/${folder}/CMakeLists.txt)
  endif()
endfunction()

# qz_subfolders(var): the folders directly below the current source folder.
function(qz_subfolders var)
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  set(folders "")
  foreach(entry IN LISTS entries)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${entry})
      list(APPEND folders ${entry})
    endif()
  endforeach()
  set(${var} ${folders} PARENT_SCOPE)
endfunction()
