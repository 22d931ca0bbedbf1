// Internal access to string banks for the other subsystems (file channels,
// folder queries): reading a string's characters, making room and setting the
// length without going through the exported functions' argument rules.
#ifndef QZ_STRINGS_STRING_BANK_H
#define QZ_STRINGS_STRING_BANK_H

#include <cstdint>

namespace qz::strings {

// A string's characters and length; chars is null (and length 0) when the
// bank is not a string (types 1 and 2 by the length field, type 3 by scan).
struct StrChars {
  char* chars;
  int32_t length;
};

// The characters and length of a string bank; a bank that is not a string reads as {null, 0}.
StrChars StrView(int32_t bank);

// The number of characters a string bank can hold, or -1 when it is not a string.
int32_t StrCapacity(int32_t bank);

// When the capacity is below minimum, resizes the string to exactly minimum;
// returns the first-character pointer (null when not a string or the room could
// not be made). Neither reads nor sets the length.
char* StrEnsureCapacity(int32_t bank, int32_t minimum);

// Room for n characters with the usual spare: when n >= capacity the string is
// resized to n + 16 (as a copy into a string does). Returns the first-character
// pointer, or null when not a string or the room could not be made. Length untouched.
char* StrReserve(int32_t bank, int32_t n);

// Sets the length (clamped to 0..capacity) and writes the NUL after it;
// returns the length set (0 when not a string, and nothing is written).
int32_t StrSetLength(int32_t bank, int32_t length);

// The shared scratch string, made with the given capacity on first use and
// made again once the bank table has let go of it (all banks freed, a
// restart); -1 when it cannot be made.
int32_t ScratchStr(int32_t firstCapacity);

}  // namespace qz::strings

#endif
