// The language's text form of a float, built from the float's exact decimal
// value so that it does not depend on the C library's printf.
#ifndef QZ_STRINGS_FLOAT_TEXT_H
#define QZ_STRINGS_FLOAT_TEXT_H

#include <cstdint>

namespace qz::strings {

// Writes the text (at most 63 characters, no NUL) and returns its length.
int32_t FormatFloat7(float value, char* out);

// Reads decimal float text (digits, one '.', an e/E/d/D exponent) from at
// most n characters, stopping at a NUL or the first character that does not
// fit; rounds once to the nearest float. No digits give 0.
float ParseDecimalFloat(const char* text, int32_t n);

}  // namespace qz::strings

#endif
