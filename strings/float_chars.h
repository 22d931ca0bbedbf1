// Floats to and from text as std::to_chars and std::from_chars do, also
// where the standard library has no floating-point forms of them
// (WebAssembly's): there printf and strtof, which round the same, fenced to
// what the standard forms write and accept.
#ifndef QZ_STRINGS_FLOAT_CHARS_H
#define QZ_STRINGS_FLOAT_CHARS_H

#include <charconv>
#include <cmath>
#include <system_error>

#ifndef __cpp_lib_to_chars
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#endif

namespace qz::strings {

inline std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
#ifdef __cpp_lib_to_chars
  return std::from_chars(first, last, value);
#else
  const char* digits = first != last && *first == '-' ? first + 1 : first;
  // from_chars takes no leading space or '+', and reads "0x1p3" as 0 before the x.
  if (digits == last || *digits == '+' || *digits == ' ' || (*digits >= '\t' && *digits <= '\r'))
    return {first, std::errc::invalid_argument};
  if (last - digits > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    value = digits == first ? 0.0f : -0.0f;
    return {digits + 1, std::errc()};
  }
  const std::string text(first, last);  // strtof wants a terminated string
  char* end = nullptr;
  errno = 0;
  const float read = std::strtof(text.c_str(), &end);
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  const char* ptr = first + (end - text.c_str());
  if (errno == ERANGE && (read == 0.0f || std::isinf(read))) return {ptr, std::errc::result_out_of_range};
  value = read;
  return {ptr, std::errc()};
#endif
}

// The shortest text that reads back as value, in fixed or scientific form,
// whichever is shorter (fixed on a tie).
inline std::to_chars_result FloatToChars(char* first, char* last, float value) {
#ifdef __cpp_lib_to_chars
  return std::to_chars(first, last, value);
#else
  char scientific[32];
  if (std::isfinite(value)) {
    for (int precision = 0; precision < 9; ++precision) {
      std::snprintf(scientific, sizeof scientific, "%.*e", precision, double(value));
      if (std::strtof(scientific, nullptr) == value) break;
    }
  } else {
    std::snprintf(scientific, sizeof scientific, "%s%s", std::signbit(value) ? "-" : "",
                  std::isnan(value) ? "nan" : "inf");
  }
  std::string text = scientific;
  if (std::isfinite(value)) {
    // The same digits in fixed form: d.ddde+X moved X places.
    const size_t e = text.find('e');
    const bool negative = text[0] == '-';
    std::string digits = text.substr(negative, e - negative);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    const int exponent = std::atoi(text.c_str() + e + 1);
    std::string fixed = negative ? "-" : "";
    if (exponent < 0) {
      fixed += "0." + std::string(size_t(-exponent - 1), '0') + digits;
    } else if (size_t(exponent) + 1 >= digits.size()) {
      char whole[64];  // a whole number is written exactly, as to_chars does
      std::snprintf(whole, sizeof whole, "%.0f", double(value));
      fixed = whole;
    } else {
      fixed += digits.substr(0, size_t(exponent) + 1) + "." + digits.substr(size_t(exponent) + 1);
    }
    if (fixed.size() <= text.size()) text = fixed;
  }
  if (last - first < std::ptrdiff_t(text.size())) return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
#endif
}

}  // namespace qz::strings

#endif
