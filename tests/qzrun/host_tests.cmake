# qzrun's host opcodes: frames compared pixel for pixel with checked-in PNGs,
# the string and file opcodes, and bad arguments. Included by CMakeLists.txt.
add_executable(png_same png_same.cpp ${PROJECT_SOURCE_DIR}/tools/qzrun/png_file.cpp)
target_include_directories(png_same PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(png_same PRIVATE PNG::PNG)

set(frames ${CMAKE_CURRENT_SOURCE_DIR}/frames)
set(written ${CMAKE_CURRENT_BINARY_DIR}/frames)
file(MAKE_DIRECTORY ${written})

# qzrun_frame(name [WINDOW] args...): runs qzrun with args and --png, and
# compares the last frame with frames/<name>.png. WINDOW runs it in a window
# under Xvfb, and is skipped without xvfb-run or the SDL2 back end.
# QZ_UPDATE_FRAMES=ON makes the tests write the expected frames instead.
option(QZ_UPDATE_FRAMES "qzrun frame tests write frames/*.png instead of checking them" OFF)
find_program(XVFB_RUN xvfb-run)
function(qzrun_frame name)
  set(args ${ARGN})
  set(wrap "")
  set(expected ${frames}/${name}.png)
  if(args AND "${ARGV1}" STREQUAL "WINDOW")
    list(POP_FRONT args)
    list(PREPEND args --window)
    set(wrap "${XVFB_RUN}|-a|-s|-screen 0 640x480x24")
    if(NOT XVFB_RUN)
      set(wrap "SKIP")
    endif()
    string(REGEX REPLACE "_window$" "" headless ${name})
    set(expected ${frames}/${headless}.png)
  endif()
  string(REPLACE ";" "|" args "${args}")
  add_test(NAME qzrun.frame.${name}
           COMMAND ${CMAKE_COMMAND} -DQZRUN=$<TARGET_FILE:qzrun> -DPNG_SAME=$<TARGET_FILE:png_same>
                   "-DARGS=${args}|--png|${written}/${name}.png" -DEXPECTED=${expected}
                   -DACTUAL=${written}/${name}.png "-DWRAP=${wrap}" -DUPDATE=${QZ_UPDATE_FRAMES}
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/check_frame.cmake)
  # SDL2 loads desktop libraries whose own leaks are not ours.
  set_tests_properties(qzrun.frame.${name} PROPERTIES SKIP_REGULAR_EXPRESSION "SKIPPED:" ENVIRONMENT
                       "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/platform/sdl/lsan.supp")
endfunction()

# The game: the README's frame, the same in a window, the game-over screen
# (the last rock falls at frame 823) and the game played again after a click.
qzrun_frame(game --frames 300 --input ${examples}/game.input ${examples}/game.qz)
qzrun_frame(game_window WINDOW --frames 300 --input ${examples}/game.input ${examples}/game.qz)
qzrun_frame(game_over --frames 870 --input ${examples}/game.input ${examples}/game.qz)
qzrun_frame(game_again --frames 1000 --input ${examples}/game.input ${examples}/game.qz)
qzrun_frame(starfield --frames 240 --input ${examples}/starfield.input ${examples}/starfield.qz)
qzrun_frame(drawing ${programs}/drawing.qz)
qzrun_frame(effects ${programs}/effects.qz)

# Every frame to its own file, numbered from 1.
add_test(NAME qzrun.frame.every_frame
         COMMAND ${CMAKE_COMMAND} -DQZRUN=$<TARGET_FILE:qzrun> -DPNG_SAME=$<TARGET_FILE:png_same>
                 "-DARGS=--png|${written}/effects_%02d.png|${programs}/effects.qz" -DEXPECTED=${frames}/effects.png
                 -DACTUAL=${written}/effects_03.png -P ${CMAKE_CURRENT_SOURCE_DIR}/check_frame.cmake)

# The mouse, function keys and keys as an input script sets them, to the close event.
qzrun_case(input 0 "^0 10 20 0 0 0 0\n1 63 0 0 0 0 0\n2 30 30 5 120 0 0\n3 30 30 5 120 3 1\n4 30 30 0 120 12 17\n$"
           --input ${programs}/input.input ${programs}/input.qz)
qzrun_case(strings 0 "^Hello, World\n12\nHELLO, WORLD hello, world\nHello World Wor\n8 0\nHello, QZ\n42 2.5 000042\n1234 255 0.25\n422.5 A\n-1 1 0\nHello, QZ Hello, QZ!\n$"
           ${programs}/strings.qz)
# The file program writes beside itself, so it runs from a copy in the build tree.
configure_file(${programs}/files.qz ${CMAKE_CURRENT_BINARY_DIR}/files/files.qz COPYONLY)
qzrun_case(files 1 "^1\n1 first line\n2 second\n3 42\n[^\n]*files.qz:25: channel [0-9]+ is not open\n$"
           ${CMAKE_CURRENT_BINARY_DIR}/files/files.qz)

# Bad arguments stop the program at their line, never crash it.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/bad/placeholder "")
function(qzrun_bad name regex source)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/bad/${name}.qz "${source}\n")
  qzrun_case(bad.${name} 1 "^[^\n]*${name}.qz:[0-9]+: ${regex}" ${CMAKE_CURRENT_BINARY_DIR}/bad/${name}.qz)
endfunction()
qzrun_bad(no_screen "there is no screen yet" "BOX 0 0 1 1 0 2")
qzrun_bad(no_image "image 99 names no image of this program" "SCREEN i0 8 8 4\nBLIT 99 0 0 1")
qzrun_bad(screen_is_no_image "image [0-9]+ names no image" "SCREEN i0 8 8 4\nBLIT i0 0 0 1")
qzrun_bad(two_screens "the screen is made already" "SCREEN i0 8 8 4\nSCREEN i0 8 8 4")
qzrun_bad(screen_format "screen format 7 is not 1 to 4" "SCREEN i0 8 8 7")
qzrun_bad(screen_size "a screen of 0 x 8 pixels cannot be made" "SCREEN i0 0 8 4")
qzrun_bad(missing_png "cannot open '[^']*no_such.png' to read" "SCREEN i0 8 8 4\nIMAGE_LOAD i1 \"no_such.png\" 0")
qzrun_bad(not_a_png "'[^']*not_a_png.png' is not a PNG file"
          "SCREEN i0 8 8 4\nIMAGE_LOAD i1 \"${programs}/not_a_png.png\" 0")
# libpng's limits refuse these before it allocates or decodes anything.
qzrun_bad(png_oversized_chunk "'[^']*oversized_chunk.png' is refused \\(a chunk is larger than 8000000 bytes\\)"
          "SCREEN i0 8 8 4\nIMAGE_LOAD i1 \"${programs}/oversized_chunk.png\" 0")
qzrun_bad(png_too_wide "'[^']*too_wide.png' is refused \\(Image width exceeds user limit"
          "SCREEN i0 8 8 4\nIMAGE_LOAD i1 \"${programs}/too_wide.png\" 0")
qzrun_bad(deleted_image "image [0-9]+ names no image" "SCREEN i0 8 8 4\nIMAGE_NEW i1 4 4\nIMAGE_DELETE i1\nBLIT i1 0 0 1")
qzrun_bad(rect_outside "the rectangle \\(0, 0\\) - \\(5, 4\\) is not inside image"
          "SCREEN i0 8 8 4\nIMAGE_NEW i1 4 4\nBLIT_RECT i1 0 0 5 4 0 0 0")
qzrun_bad(no_map "map 5 names no map" "MAP_SET 5 0 0 0 1")
qzrun_bad(no_level "map [0-9]+ has no level 2 \\(0 to 1\\)" "MAP_NEW i0 1\nMAP_LEVEL i0 2 4 4")
qzrun_bad(level_not_made "level 1 of map [0-9]+ is not made" "MAP_NEW i0 1\nMAP_SET i0 1 0 0 1")
qzrun_bad(cell_outside "cell \\(4, 0\\) is outside the level's 4 x 4" "MAP_NEW i0 0\nMAP_LEVEL i0 0 4 4\nMAP_SET i0 0 4 0 1")
qzrun_bad(random_limit "RND needs a limit above 0, got 0" "RND i0 0")
qzrun_bad(channel_not_open "channel 3 is not open" "FILE_IN x0 3")
qzrun_bad(unreadable_file "cannot open '[^']*no_such.txt' to read" "FILE_READ i0 \"no_such.txt\"")
qzrun_bad(empty_file_name "a file name is empty" "FILE_READ i0 x0")

qzrun_case(png_bad_pattern 2 "^qzrun: --png: 'a%s.png' may hold one %d form" --png a%s.png ${examples}/demo.qz)
qzrun_case(input_bad_line 2 "bad.input:1: unknown event 'jump'" --input ${CMAKE_CURRENT_BINARY_DIR}/bad/bad.input
           ${examples}/demo.qz)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/bad/bad.input "3 jump\n")

# docs/qzrun.md lists every host opcode with its operands.
add_test(NAME qzrun.host_opcodes_doc
         COMMAND ${CMAKE_COMMAND} -DTABLE=${PROJECT_SOURCE_DIR}/tools/qzrun/host_opcodes.h
                 -DDOC=${PROJECT_SOURCE_DIR}/docs/qzrun.md -P ${CMAKE_CURRENT_SOURCE_DIR}/check_host_doc.cmake)
