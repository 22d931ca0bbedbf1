// qzrun's own instructions: number, mnemonic, operands and help, in one table.
#ifndef QZ_QZRUN_HOST_OPCODES_H
#define QZ_QZRUN_HOST_OPCODES_H

#include <cstdint>

namespace qz::qzrun {

// X(NAME, number, signature, operands, what it does). Numbers lie well above
// the library's table (1003..1123), so VM_Execute always hands them back;
// each number range is one group of host code (see HostGroup). Signature letters
// are those of instruction_set.h; numbers are read from i or f variables, and
// a result is stored into the variable named, converted to its kind.
#define QZ_QZRUN_HOST_OPCODES(X)                                                                          \
  X(END, 2000, "", "", "stop the program (exit status 0)")                                             \
  X(PRINT, 2001, "#*p", "var...", "print the variables on one line, separated by spaces")              \
  X(TICKS, 2002, "v", "var", "store the milliseconds since the program started")                      \
  X(RND, 2003, "vv", "limit var", "store a random number 0 <= n < limit (a float in an f variable)")  \
  X(SEED, 2004, "v", "seed", "restart the random numbers from a seed")                                 \
  X(WAIT, 2005, "", "", "end the frame: write it, pace the window, read the input of the next")        \
  X(FRAME, 2006, "v", "var", "store the number of frames ended so far")                                \
  X(SCREEN, 2100, "vvvv", "width height format var", "make the screen (format 1 5-6-5 .. 4 32-bit), make it current") \
  X(IMAGE_LOAD, 2101, "svv", "name mask var", "load a PNG file into a new image with a mask colour")   \
  X(IMAGE_NEW, 2102, "vvv", "width height var", "make an empty image")                                \
  X(IMAGE_DELETE, 2103, "v", "image", "delete an image")                                               \
  X(IMAGE_MASK, 2104, "vv", "image colour", "set the image's mask colour")                             \
  X(IMAGE_SIZE, 2105, "vvv", "surface var var", "store a screen's or image's width and height")        \
  X(SURFACE, 2106, "v", "surface", "make a screen or image the current surface")                       \
  X(PRESENT, 2107, "", "", "show the screen in the window now (headless: nothing)")                    \
  X(BLIT, 2110, "vvvv", "image x y mode", "draw an image (mode 1: skip the mask colour)")              \
  X(BLIT_RECT, 2111, "vvvvvvvv", "image left top right bottom x y mode", "draw a rectangle of an image") \
  X(BLIT_TILE, 2112, "vvvv", "image x y mode", "cover the viewport with copies of an image")           \
  X(CLS, 2120, "v", "colour", "fill the viewport")                                                     \
  X(DOT, 2121, "vvv", "x y colour", "draw a dot")                                                      \
  X(POINT, 2122, "vvv", "x y var", "store the colour at (x, y)")                                       \
  X(BOX, 2123, "vvvvvv", "x1 y1 x2 y2 colour mode", "draw a box (mode 2: filled)")                    \
  X(CIRCLE, 2124, "vvvvv", "x y radius colour mode", "draw a circle (mode 2: filled)")                 \
  X(LINE, 2125, "vvvvvv", "x1 y1 x2 y2 colour mode", "draw a line")                                    \
  X(TEXT, 2126, "vvsvv", "x y string colour scale", "draw a string in the built-in 8 x 8 font")        \
  X(FADE, 2130, "vv", "surface level", "fade the surface's viewport")                                  \
  X(BLUR, 2131, "vv", "surface strength", "blur the surface's viewport (9: the plain mean)")           \
  X(GREY, 2132, "v", "surface", "turn the surface's viewport to grey scale")                           \
  X(MAP_NEW, 2150, "vv", "levels var", "make a tile map with levels 0 to levels")                      \
  X(MAP_LEVEL, 2151, "vvvv", "map level width height", "make a level of width x height cells of tile 0") \
  X(MAP_SET, 2152, "vvvvv", "map level x y tile", "set a cell")                                         \
  X(MAP_GET, 2153, "vvvvv", "map level x y var", "store a cell (-1 outside the level)")               \
  X(MAP_DRAW, 2154, "vvvvvvv", "map level tiles tile_w tile_h scroll_x scroll_y",                      \
    "draw a level's cells as tiles of an image, scrolled; negative cells are empty")                   \
  X(LINES_HIT, 2170, "vvvvvvvvv", "ax1 ay1 ax2 ay2 bx1 by1 bx2 by2 var", "store 1 when the segments meet") \
  X(MOUSE, 2200, "vvvv", "x y buttons wheel", "read the mouse: position, buttons, wheel position")      \
  X(FKEY, 2201, "v", "var", "store the function key state (1 to 12, or 0)")                             \
  X(KEYS, 2202, "v", "var", "store the keys held: 1 left, 2 right, 4 up, 8 down, 16 space")            \
  X(STR_LEN, 2300, "sv", "string var", "store the length")                                              \
  X(STR_ADD, 2301, "sss", "dest first second", "dest = first + second")                                 \
  X(STR_LEFT, 2302, "ssv", "string dest count", "dest = the first count characters")                   \
  X(STR_RIGHT, 2303, "ssv", "string dest count", "dest = the last count characters")                   \
  X(STR_MID, 2304, "ssvv", "string dest position count", "dest = count characters from position (1 first)") \
  X(STR_NUM, 2305, "sv", "dest number", "dest = the number as text")                                    \
  X(STR_DIGITS, 2306, "svv", "dest number digits", "dest = the number in digits, zero-filled")         \
  X(STR_VAL, 2307, "sv", "string var", "store the number the text reads as")                            \
  X(STR_FIND, 2308, "ssvv", "string pattern start var", "store the position of pattern from start, or 0") \
  X(STR_UPPER, 2309, "ss", "string dest", "dest = the string in capitals")                              \
  X(STR_LOWER, 2310, "ss", "string dest", "dest = the string in small letters")                         \
  X(STR_REPLACE, 2311, "ssss", "string pattern replacement dest", "dest = string with every pattern replaced") \
  X(STR_TRIM, 2312, "sss", "string set dest", "dest = string without the set's characters at its ends") \
  X(STR_CHR, 2313, "vs", "code dest", "dest = the one character of the code")                           \
  X(STR_CMP, 2314, "ssv", "first second var", "store -1, 0 or 1 as first orders before, with or after second") \
  X(FILE_READ, 2400, "sv", "name var", "open a file to read; store its channel")                        \
  X(FILE_WRITE, 2401, "sv", "name var", "create a file to write; store its channel")                    \
  X(FILE_CLOSE, 2402, "v", "channel", "close a channel")                                               \
  X(FILE_EOF, 2403, "vv", "channel var", "store 1 at the end of the file, else 0")                     \
  X(FILE_IN, 2404, "vs", "channel string", "read a line into a string")                                 \
  X(FILE_OUT, 2405, "vs", "channel string", "write a string as a line")                                 \
  X(FILE_EXISTS, 2406, "sv", "name var", "store 1 when the file can be read, else 0")

enum HostOpcode : int32_t {
#define QZ_QZRUN_HOST_ENUM(name, number, signature, operands, help) HOST_##name = number,
  QZ_QZRUN_HOST_OPCODES(QZ_QZRUN_HOST_ENUM)
#undef QZ_QZRUN_HOST_ENUM
};

// Every host opcode lies in kFirstHostOpcode .. kFirstHostOpcode + kHostOpcodeSpan - 1.
constexpr int32_t kFirstHostOpcode = 2000;
constexpr int32_t kHostOpcodeSpan = 500;
#define QZ_QZRUN_HOST_IN_SPAN(name, number, signature, operands, help) \
  static_assert(number >= kFirstHostOpcode && number < kFirstHostOpcode + kHostOpcodeSpan);
QZ_QZRUN_HOST_OPCODES(QZ_QZRUN_HOST_IN_SPAN)
#undef QZ_QZRUN_HOST_IN_SPAN

// The groups of host opcodes, one file of host code each, by number range.
enum class HostGroup { Core, Graphics, Maps, Input, Strings, Files, None };
constexpr HostGroup GroupOf(int32_t opcode) {
  return opcode >= 2000 && opcode < 2100   ? HostGroup::Core     // host.cpp
         : opcode >= 2100 && opcode < 2150 ? HostGroup::Graphics // host_graphics.cpp
         : opcode >= 2150 && opcode < 2200 ? HostGroup::Maps     // host_maps.cpp (maps, lines)
         : opcode >= 2200 && opcode < 2300 ? HostGroup::Input    // host_input.cpp
         : opcode >= 2300 && opcode < 2400 ? HostGroup::Strings  // host_strings.cpp
         : opcode >= 2400 && opcode < 2500 ? HostGroup::Files    // host_files.cpp
                                           : HostGroup::None;
}

}  // namespace qz::qzrun

#endif
