# qzrun's limits and up-front refusals: the option forms, the watchdog, the
# memory cap, --png and --window checked before the run, and file writes
# that fail. Included by CMakeLists.txt.
set(limits ${CMAKE_CURRENT_BINARY_DIR}/limits)
file(MAKE_DIRECTORY ${limits})

# Every option takes --name=value as well as --name value.
qzrun_case(option_equals_form 1 "runaway.qz:2: stopped at INC after 5000 counted opcodes" --max-steps=5000 --budget=64
           ${programs}/runaway.qz)
qzrun_case(list_ops_markdown_apart 0 "^# " --list-ops markdown)
qzrun_case(option_flag_with_value 2 "^qzrun: --stats takes no value, got '1'\n$" --stats=1)
qzrun_case(option_empty_value 2 "^qzrun: --png: the value is empty\n$" --png=)
qzrun_case(timeout_negative 2 "^qzrun: --timeout: expected 0 or a positive integer, got '-1'\n$" --timeout -1)

# The watchdog names where it stopped: inside a loop that never hands back,
# or at the next instruction of a counted loop, saying when no frame ended.
qzrun_case(timeout_uncounted_loop 1
           "^0\n[^\n]*spin.qz:5: stopped at JUMP_ZERO_FAST after 1 s \\(--timeout 1\\): the loop from line 4 is made of uncounted"
           --timeout 1 ${programs}/spin.qz)
qzrun_case(timeout_no_frame_ended 1
           "runaway.qz:2: stopped at INC after 1 s \\(--timeout 1\\); no frame ended \\(a frame ends at each WAIT\\)\n$"
           --timeout=1 --frames 10 ${programs}/runaway.qz)

# That report of a loop that never comes back still writes the last frame
# and the stats.
file(WRITE ${limits}/stuck_after_a_frame.qz "SCREEN i0 8 8 4\nCLS $FF0000\nWAIT\ntop: ADD i2 i2 1\nJUMP_ZERO_FAST i1 top\n")
qzrun_case(timeout_uncounted_loop_stats 1
           "stuck_after_a_frame.qz:5: stopped at JUMP_ZERO_FAST after 1 s[^\n]*never came back\ncounted opcodes: 0\nhand-backs: +3\n"
           --timeout 1 --stats --png ${limits}/stuck_after_a_frame.png ${limits}/stuck_after_a_frame.qz)
add_test(NAME qzrun.timeout_uncounted_loop_frame COMMAND png_same ${limits}/stuck_after_a_frame.png
                                                         ${limits}/stuck_after_a_frame.png)
add_test(NAME qzrun.timeout_uncounted_loop_clean COMMAND ${CMAKE_COMMAND} -E rm -f ${limits}/stuck_after_a_frame.png)
set_tests_properties(qzrun.timeout_uncounted_loop_clean PROPERTIES FIXTURES_SETUP stuck_clean)
set_tests_properties(qzrun.timeout_uncounted_loop_stats PROPERTIES FIXTURES_REQUIRED stuck_clean FIXTURES_SETUP stuck_frame)
set_tests_properties(qzrun.timeout_uncounted_loop_frame PROPERTIES FIXTURES_REQUIRED stuck_frame)

# qzrun_limit(name regex source args...): runs the source with args and
# expects exit status 1 and "name.qz:" followed by regex.
function(qzrun_limit name regex source)
  file(WRITE ${limits}/${name}.qz "${source}\n")
  qzrun_case(${name} 1 "^[^\n]*${name}.qz:${regex}\n$" ${ARGN} ${limits}/${name}.qz)
endfunction()

# A loop making images or map levels stops at the cap.
qzrun_limit(memory_images "2: out of memory \\(--max-memory 64\\)" "SCREEN i0 8 8 4\ntop: IMAGE_NEW i1 1000 1000\nGOTO top"
            --max-memory 64)
qzrun_limit(memory_levels "2: out of memory \\(--max-memory 64\\)" "top: MAP_NEW i0 0\nMAP_LEVEL i0 0 1000 1000\nGOTO top"
            --max-memory 64)

# A write that does not reach its file stops the run: at the FILE_OUT when
# the library finds it there, else at FILE_CLOSE or, for a channel left open,
# at the end.
qzrun_limit(full_disk_close "[23]: cannot write '/dev/full': No space left on device"
            "FILE_WRITE i0 \"/dev/full\"\nFILE_OUT i0 \"lost\"\nFILE_CLOSE i0\nPRINT \"closed\"")
qzrun_limit(full_disk_left_open "(2| at the END after the last line): cannot write '/dev/full': No space left on device"
            "FILE_WRITE i0 \"/dev/full\"\nFILE_OUT i0 \"lost\"")

# --png: a folder that is not there is a bad command line; a program that
# never makes a screen has no frame to write.
qzrun_case(png_folder_missing 2 "^qzrun: --png: the folder '[^']*no_such_folder' does not exist\n$"
           --png ${limits}/no_such_folder/out.png ${examples}/demo.qz)
qzrun_case(png_without_screen 1 "demo.qz:[0-9]+: the program made no screen \\(SCREEN\\), so --png has no frame to write\n$"
           --png ${limits}/none.png ${examples}/demo.qz)

# --window with no display is refused at once, whatever SDL would fall back to.
set(no_display --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=XDG_RUNTIME_DIR)
set(off_screen SDL_VIDEODRIVER=offscreen)
foreach(kind no_display off_screen)
  set(display ${${kind}})
  add_test(NAME qzrun.window_refused.${kind}
           COMMAND ${CMAKE_COMMAND} -E env ${display} ${CMAKE_COMMAND} -DQZRUN=$<TARGET_FILE:qzrun>
                   -DARGS=--window|${examples}/game.qz -DSTATUS=3
                   "-DEXPECT=^qzrun: --window: (no window can be opened \\(is there a display\\?\\)|this qzrun was built without the SDL2 back end)\n$"
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/check_run.cmake)
  set_tests_properties(qzrun.window_refused.${kind} PROPERTIES ENVIRONMENT
                       "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/platform/sdl/lsan.supp")
endforeach()
