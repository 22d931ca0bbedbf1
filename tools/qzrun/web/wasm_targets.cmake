# Included by tools/qzrun/CMakeLists.txt in the WebAssembly build: the page
# (index.html, qzrun.js, qzrun.wasm, qzrun.data) in <build>/web/, and qzrun
# itself under node (qzrun_node, <build>/bin/qzrun.js), which the benchmarks
# run beside the native build. This build has no threads: the watchdog reads
# the clock when VM_Execute returns (see watchdog.h).
set(web ${PROJECT_BINARY_DIR}/web)
add_executable(qzrun_page web/page_run.cpp window_web.cpp png_file_stb.cpp ${qzrun_sources})
target_include_directories(qzrun_page PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
target_include_directories(qzrun_page SYSTEM PRIVATE ${QZ_STB_INCLUDE_DIR})
target_link_libraries(qzrun_page PRIVATE qzrun_assembler QZ_VM QZ_PLATFORM)
set_target_properties(qzrun_page PROPERTIES OUTPUT_NAME qzrun RUNTIME_OUTPUT_DIRECTORY ${web})

# The examples and their pictures, the page's warm-up program, and the test
# programs the page is tested with, at the paths they have in the tree: a program finds its pictures by
# the same relative names as on disk.
file(GLOB packaged RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/examples/*.qz ${PROJECT_SOURCE_DIR}/examples/*.input ${PROJECT_SOURCE_DIR}/examples/*.png)
list(APPEND packaged tools/qzrun/web/warm_up.qz tests/qzrun/programs/drawing.qz tests/qzrun/programs/input.qz)
set(preload "")
foreach(file IN LISTS packaged)
  list(APPEND preload "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/${file}@/${file}")
endforeach()
list(TRANSFORM packaged PREPEND ${PROJECT_SOURCE_DIR}/)
target_link_options(qzrun_page PRIVATE ${preload} --no-entry -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1
                    -sEXPORTED_RUNTIME_METHODS=ccall,FS)
set_property(TARGET qzrun_page APPEND PROPERTY LINK_DEPENDS ${packaged})

configure_file(web/index.html ${web}/index.html COPYONLY)

add_executable(qzrun_node main.cpp options.cpp opcode_reference.cpp window_none.cpp png_file_stb.cpp ${qzrun_sources}
                          ${CMAKE_CURRENT_BINARY_DIR}/demo_program.cpp)
target_include_directories(qzrun_node SYSTEM PRIVATE ${QZ_STB_INCLUDE_DIR})
target_link_libraries(qzrun_node PRIVATE qzrun_assembler QZ_VM QZ_PLATFORM)
target_compile_definitions(qzrun_node PRIVATE QZRUN_VERSION="${PROJECT_VERSION}")
set_target_properties(qzrun_node PROPERTIES OUTPUT_NAME qzrun)
# The machine's own files, and its exit status.
target_link_options(qzrun_node PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1)
