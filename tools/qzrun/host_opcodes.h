// qzrun's own instructions: number, mnemonic, operands, help, handler and heap use, in one table.
#ifndef QZ_QZRUN_HOST_OPCODES_H
#define QZ_QZRUN_HOST_OPCODES_H

#include <cstdint>

namespace qz::qzrun {

// Keeps the instructions in one table that is expanded with a macro chosen by the user of the
// table, so a number, its mnemonic, operands, help, handler and heap flag stay together in one
// row. Here it is expanded twice: into the HostOpcode constants, and into compile-time checks that
// the numbers lie in the host's span. Both expansions drop the handler and heap columns, so this
// header needs no handler declarations; code that expands the handler column must have them in
// scope. Adding an instruction starts with a new row of six arguments.
constexpr bool kGrowsHeap = true;
// The flag describes what is still held after the handler returns, not what it uses on the way.
// FILE_EXISTS makes a string bank for the file name but releases it before returning, and MAP_SET
// writes into cells that MAP_LEVEL already made, so both carry this flag. A handler changed to
// keep new memory must have its row changed to kGrowsHeap, or the memory cap is not checked after
// it.
constexpr bool kKeepsHeap = false;

// X(NAME, number, operands, what it does, handler, heap). Numbers lie well above
// the library's table (1003..1123), so VM_Execute always hands them back.
// Operands are written as in the library's table, name:kind, with the kind
// letters of instruction_set.h; numbers are read from i or f variables, and a
// result is stored into the variable named, converted to its kind. The
// handler carries the instruction out on its decoded operands (machine.h).
// heap: kGrowsHeap when the instruction may leave the run holding more memory
// (a new screen, image, map, level, string or channel), which the memory cap
// (--max-memory) then checks; the others leave it as it was, or free.
#define QZ_QZRUN_HOST_OPCODES(X)                                                                                      \
  X(END, 2000, "", "stop the program (exit status 0)", CarryEnd, kKeepsHeap)                                          \
  X(PRINT, 2001, "n:# var:*p", "print the variables on one line, separated by spaces", CarryPrint, kKeepsHeap)        \
  X(TICKS, 2002, "var:v", "store the milliseconds since the program started", CarryTicks, kKeepsHeap)                 \
  X(RND, 2003, "var:v limit:v", "store a random number 0 <= n < limit (a float in an f variable)", CarryRnd,          \
    kKeepsHeap)                                                                                                       \
  X(SEED, 2004, "seed:v", "restart the random numbers from a seed", CarrySeed, kKeepsHeap)                            \
  X(WAIT, 2005, "", "end the frame: write it, pace the window, read the input of the next", CarryWait, kKeepsHeap)    \
  X(FRAME, 2006, "var:v", "store the number of frames ended so far", CarryFrame, kKeepsHeap)                          \
  X(SCREEN, 2100, "var:v width:v height:v format:v", "make the screen (format 1 5-6-5 .. 4 32-bit), make it current", \
    CarryScreen, kGrowsHeap)                                                                                          \
  X(IMAGE_LOAD, 2101, "var:v name:s mask:v", "load a PNG file into a new image with a mask colour", CarryImageLoad,   \
    kGrowsHeap)                                                                                                       \
  X(IMAGE_NEW, 2102, "var:v width:v height:v", "make an empty image", CarryImageNew, kGrowsHeap)                      \
  X(IMAGE_DELETE, 2103, "image:v", "delete an image", CarryImageDelete, kKeepsHeap)                                   \
  X(IMAGE_MASK, 2104, "image:v colour:v", "set the image's mask colour", CarryImageMask, kKeepsHeap)                  \
  X(IMAGE_SIZE, 2105, "width:v height:v surface:v", "store a screen's or image's width and height", CarryImageSize,   \
    kKeepsHeap)                                                                                                       \
  X(SURFACE, 2106, "surface:v", "make a screen or image the current surface", CarrySurface, kKeepsHeap)               \
  X(PRESENT, 2107, "", "show the screen in the window now (headless: nothing)", CarryPresent, kKeepsHeap)             \
  X(BLIT, 2110, "image:v x:v y:v mode:v", "draw an image (mode 1: skip the mask colour)", CarryBlit, kKeepsHeap)      \
  X(BLIT_RECT, 2111, "image:v left:v top:v right:v bottom:v x:v y:v mode:v", "draw a rectangle of an image",          \
    CarryBlitRect, kKeepsHeap)                                                                                        \
  X(BLIT_TILE, 2112, "image:v x:v y:v mode:v", "cover the viewport with copies of an image", CarryBlitTile,           \
    kKeepsHeap)                                                                                                       \
  X(CLS, 2120, "colour:v", "fill the viewport", CarryCls, kKeepsHeap)                                                 \
  X(DOT, 2121, "x:v y:v colour:v", "draw a dot", CarryDot, kKeepsHeap)                                                \
  X(POINT, 2122, "var:v x:v y:v", "store the colour at (x, y)", CarryPoint, kKeepsHeap)                               \
  X(BOX, 2123, "x1:v y1:v x2:v y2:v colour:v mode:v", "draw a box (mode 2: filled)", CarryBox, kKeepsHeap)            \
  X(CIRCLE, 2124, "x:v y:v radius:v colour:v mode:v", "draw a circle (mode 2: filled)", CarryCircle, kKeepsHeap)      \
  X(LINE, 2125, "x1:v y1:v x2:v y2:v colour:v mode:v", "draw a line", CarryLine, kKeepsHeap)                          \
  X(TEXT, 2126, "x:v y:v string:s colour:v scale:v", "draw a string in the built-in 8 x 8 font", CarryText,           \
    kKeepsHeap)                                                                                                       \
  X(FADE, 2130, "surface:v level:v", "fade the surface's viewport", CarryFade, kKeepsHeap)                            \
  X(BLUR, 2131, "surface:v strength:v", "blur the surface's viewport (9: the plain mean)", CarryBlur, kKeepsHeap)     \
  X(GREY, 2132, "surface:v", "turn the surface's viewport to grey scale", CarryGrey, kKeepsHeap)                      \
  X(MAP_NEW, 2150, "var:v levels:v", "make a tile map with levels 0 to levels", CarryMapNew, kGrowsHeap)              \
  X(MAP_LEVEL, 2151, "map:v level:v width:v height:v", "make a level of width x height cells of tile 0",              \
    CarryMapLevel, kGrowsHeap)                                                                                        \
  X(MAP_SET, 2152, "map:v level:v x:v y:v tile:v", "set a cell", CarryMapSet, kKeepsHeap)                             \
  X(MAP_GET, 2153, "var:v map:v level:v x:v y:v", "store a cell (-1 outside the level)", CarryMapGet, kKeepsHeap)     \
  X(MAP_DRAW, 2154, "map:v level:v tiles:v tile_w:v tile_h:v scroll_x:v scroll_y:v",                                  \
    "draw a level's cells as tiles of an image, scrolled; negative cells are empty", CarryMapDraw, kKeepsHeap)        \
  X(LINES_HIT, 2170, "var:v ax1:v ay1:v ax2:v ay2:v bx1:v by1:v bx2:v by2:v", "store 1 when the segments meet",       \
    CarryLinesHit, kKeepsHeap)                                                                                        \
  X(MOUSE, 2200, "x:v y:v buttons:v wheel:v", "read the mouse: position, buttons, wheel position", CarryMouse,        \
    kKeepsHeap)                                                                                                       \
  X(FKEY, 2201, "var:v", "store the function key state (1 to 12, or 0)", CarryFkey, kKeepsHeap)                       \
  X(KEYS, 2202, "var:v", "store the keys held: 1 left, 2 right, 4 up, 8 down, 16 space", CarryKeys, kKeepsHeap)       \
  X(STR_LEN, 2300, "var:v string:s", "store the length", CarryStrLen, kKeepsHeap)                                     \
  X(STR_ADD, 2301, "dest:s first:s second:s", "dest = first + second", CarryStrAdd, kGrowsHeap)                       \
  X(STR_LEFT, 2302, "dest:s string:s count:v", "dest = the first count characters", CarryStrLeft, kGrowsHeap)         \
  X(STR_RIGHT, 2303, "dest:s string:s count:v", "dest = the last count characters", CarryStrRight, kGrowsHeap)        \
  X(STR_MID, 2304, "dest:s string:s position:v count:v", "dest = count characters from position (1 first)",           \
    CarryStrMid, kGrowsHeap)                                                                                          \
  X(STR_NUM, 2305, "dest:s number:v", "dest = the number as text", CarryStrNum, kGrowsHeap)                           \
  X(STR_DIGITS, 2306, "dest:s number:v digits:v", "dest = the number in digits, zero-filled", CarryStrDigits,         \
    kGrowsHeap)                                                                                                       \
  X(STR_VAL, 2307, "var:v string:s", "store the number the text reads as", CarryStrVal, kKeepsHeap)                   \
  X(STR_FIND, 2308, "var:v string:s pattern:s start:v", "store the position of pattern from start, or 0",             \
    CarryStrFind, kKeepsHeap)                                                                                         \
  X(STR_UPPER, 2309, "dest:s string:s", "dest = the string in capitals", CarryStrUpper, kGrowsHeap)                   \
  X(STR_LOWER, 2310, "dest:s string:s", "dest = the string in small letters", CarryStrLower, kGrowsHeap)              \
  X(STR_REPLACE, 2311, "dest:s string:s pattern:s replacement:s",                                                     \
    "dest = string with its first 65536 patterns replaced", CarryStrReplace, kGrowsHeap)                              \
  X(STR_TRIM, 2312, "dest:s string:s set:s", "dest = string without the set's characters at its ends", CarryStrTrim,  \
    kGrowsHeap)                                                                                                       \
  X(STR_CHR, 2313, "dest:s code:v", "dest = the one character of the code", CarryStrChr, kGrowsHeap)                  \
  X(STR_CMP, 2314, "var:v first:s second:s", "store -1, 0 or 1 as first orders before, with or after second",         \
    CarryStrCmp, kKeepsHeap)                                                                                          \
  X(FILE_READ, 2400, "var:v name:s", "open a file to read; store its channel", CarryFileRead, kGrowsHeap)             \
  X(FILE_WRITE, 2401, "var:v name:s", "create a file to write; store its channel", CarryFileWrite, kGrowsHeap)        \
  X(FILE_CLOSE, 2402, "channel:v", "close a channel", CarryFileClose, kKeepsHeap)                                     \
  X(FILE_EOF, 2403, "var:v channel:v", "store 1 at the end of the file, else 0", CarryFileEof, kKeepsHeap)            \
  X(FILE_IN, 2404, "dest:s channel:v", "dest = the next line of the file", CarryFileIn, kGrowsHeap)                   \
  X(FILE_OUT, 2405, "channel:v string:s", "write a string as a line", CarryFileOut, kGrowsHeap)                       \
  X(FILE_EXISTS, 2406, "var:v name:s", "store 1 when the file can be read, else 0", CarryFileExists, kKeepsHeap)

// The enum is unscoped with int32_t beneath, so its values compare directly with an opcode number
// without a cast. Its names land in the surrounding namespace, where the HOST_ prefix keeps short
// ones such as END, LINE and DOT from clashing with others. A repeated name does not compile, but
// two enumerators may share a value, so a new row needs a number that no other row has.
enum HostOpcode : int32_t {
// Pastes the prefix to the mnemonic, so the row of WAIT becomes HOST_WAIT = 2005 followed by a
// comma; the comma after the last row is allowed in an enum. The macro must take all six columns
// even though it uses two, because a row passes six arguments. Commas within the quoted help texts
// do not split an argument, but one outside quotes or parentheses would.
#define QZ_QZRUN_HOST_ENUM(name, number, operands, help, handler, heap) HOST_##name = number,
  // Since each row gives its value outright, the order of the rows has no effect on the numbers,
  // and gaps such as the one from 2126 to 2130 are harmless. A row can be put in beside related
  // ones without renumbering the rest. Changing an existing number, however, changes what an
  // already assembled program means by it.
  QZ_QZRUN_HOST_OPCODES(QZ_QZRUN_HOST_ENUM)
#undef QZ_QZRUN_HOST_ENUM
};

// Every host opcode lies in kFirstHostOpcode .. kFirstHostOpcode + kHostOpcodeSpan - 1.
constexpr int32_t kFirstHostOpcode = 2000;
// Together with kFirstHostOpcode this allows 2000 to 2499. Subtracting the first number from an
// opcode in the span gives 0 to 499, for example 0 for END and 406 for FILE_EXISTS, the highest in
// the table. A row numbered 2500 or more needs a larger span, and whatever is sized by this
// constant grows with it.
constexpr int32_t kHostOpcodeSpan = 500;
// Tests both ends, the upper one exclusive: 2499 passes and 2500 does not. The semicolon belongs
// to the macro because the table puts nothing between its rows, so the expansions have to form
// complete declarations by themselves. The handler and heap arguments are left unused, as in the
// enum's macro.
#define QZ_QZRUN_HOST_IN_SPAN(name, number, operands, help, handler, heap) \
  static_assert(number >= kFirstHostOpcode && number < kFirstHostOpcode + kHostOpcodeSpan);
// Expands to one static_assert for each row and leaves no code or data behind. A number out of
// range therefore stops the build of any source that includes this header, before a program can
// run with it. The lower bound also keeps rows clear of the library's own numbers, which end at
// 1123: an instruction given one of those would fail here. No semicolon follows, as the macro
// supplies them.
QZ_QZRUN_HOST_OPCODES(QZ_QZRUN_HOST_IN_SPAN)
#undef QZ_QZRUN_HOST_IN_SPAN

}  // namespace qz::qzrun

#endif
