# The WebAssembly build's toolchain: emscripten's own, wherever it is installed.
# The wasm preset compiles with -fwasm-exceptions (the engine's own
# exceptions, a try costing nothing, where emscripten's default routes every
# call under a try through JavaScript) and -msimd128 (the vector instructions
# every current browser runs; the raster loops are vectorised with them).
execute_process(COMMAND em-config EMSCRIPTEN_ROOT OUTPUT_VARIABLE qz_emscripten_root
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE qz_found)
if(NOT qz_found EQUAL 0)
  message(FATAL_ERROR "em-config not found: the wasm preset needs emscripten (tools/install-deps.sh test)")
endif()
include(${qz_emscripten_root}/cmake/Modules/Platform/Emscripten.cmake)
