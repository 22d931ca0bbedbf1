// Float text: the 7-significant-digit writer and the decimal reader.
#include "strings/float_text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "strings/float_chars.h"

namespace qz::strings {

namespace {

// The exact decimal digits of a positive finite float: value = digits x 10^-scale.
struct ExactDecimal {
  // Most significant digit first, with no leading zeros; trailing zeros stay, so the size counts
  // places and not significant digits.
  std::string digits;
  // How many of the digits stand after the decimal point; it can exceed the number of digits, as
  // for 0.001.
  int32_t scale = 0;
};

// Works in big integers, so nothing is rounded. 1.5 has mantissa 12582912 and exponent -23:
// multiplying by 5 twenty-three times gives 15 followed by 22 zeros, with scale 23.
ExactDecimal ExactDigits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  const int32_t field = static_cast<int32_t>((bits >> 23) & 0xFF);
  uint32_t mantissa = bits & 0x7FFFFF;
  int32_t exponent = -149;
  // A zero field marks a subnormal, which has no implicit leading bit and keeps the fixed exponent
  // -149. Other values get that bit back, and 150 is the bias 127 plus the 23 fraction bits.
  if (field != 0) {
    mantissa |= 0x800000;
    exponent = field - 150;
  }
  // value = mantissa x 2^exponent; as an integer times a power of ten that is
  // mantissa x 2^exponent, or mantissa x 5^-exponent / 10^-exponent.
  constexpr int kLimbs = 16;  // 512 bits hold 2^24 x 5^149 and 2^24 x 2^104
  // Least significant limb first; the rest start at zero.
  uint32_t n[kLimbs] = {mantissa};
  auto multiply = [&n](uint32_t by) {
    uint64_t carry = 0;
    for (uint32_t& limb : n) {
      carry += uint64_t{limb} * by;
      limb = static_cast<uint32_t>(carry);
      carry >>= 32;
    }
  };
  ExactDecimal out;
  for (int32_t i = exponent; i > 0; --i) multiply(2);
  for (int32_t i = exponent; i < 0; ++i) multiply(5);
  out.scale = exponent < 0 ? -exponent : 0;
  // Nine decimal digits at a time, least significant group first.
  std::string reversed;
  for (;;) {
    bool zero = true;
    uint64_t remainder = 0;
    // Long division from the top limb down, leaving the quotient in n. The remainder stays below
    // 10^9, so each partial quotient fits 32 bits.
    for (int i = kLimbs - 1; i >= 0; --i) {
      const uint64_t cur = (remainder << 32) | n[i];
      n[i] = static_cast<uint32_t>(cur / 1000000000u);
      remainder = cur % 1000000000u;
      zero = zero && n[i] == 0;
    }
    // Writes all nine digits even when the group is small, since inner groups need their zeros;
    // those of the top group are popped after the loop.
    for (int d = 0; d < 9; ++d, remainder /= 10) reversed.push_back(static_cast<char>('0' + remainder % 10));
    if (zero) break;
  }
  while (reversed.size() > 1 && reversed.back() == '0') reversed.pop_back();
  out.digits.assign(reversed.rbegin(), reversed.rend());
  return out;
}

// The first seven digits rounded half away from zero; eight digits ("10000000") on a carry.
std::string RoundSeven(const std::string& digits) {
  std::string kept = digits.substr(0, 7);
  // Short inputs are padded, so "5" becomes "5000000" and callers can rely on at least seven
  // digits.
  kept.resize(7, '0');
  // The digits are exact, so the eighth alone decides: 5 or more is at least half.
  if (digits.size() > 7 && digits[7] >= '5') {
    int i = 6;
    for (; i >= 0 && kept[i] == '9'; --i) kept[i] = '0';
    if (i < 0) kept.insert(kept.begin(), '1');
    else ++kept[i];
  }
  return kept;
}

// Needs a character other than '0' in the text to stop at; both callers pass text that holds a
// point.
void StripZeros(std::string& text) {
  while (text.back() == '0') text.pop_back();
}

}  // namespace

int32_t FormatFloat7(float value, char* out) {
  std::string text;
  if (std::isnan(value)) {
    text = "nan";
  } else if (std::isinf(value)) {
    text = value < 0 ? "-inf" : "inf";
  } else if (value == 0.0f) {
    // Negative zero compares equal to zero and so loses its sign here.
    text = "0.0";
  } else {
    const ExactDecimal exact = ExactDigits(std::fabs(value));
    // 10^e <= |value| < 10^(e+1)
    const int32_t e = static_cast<int32_t>(exact.digits.size()) - 1 - exact.scale;
    std::string sig = RoundSeven(exact.digits);
    // Fixed form covers 0.1 up to below 10000000. For 2.5, e is 0 and decimals 6: "2500000"
    // becomes "2.500000", then "2.5". At e = 6 there are no decimals and no point is written.
    if (e >= -1 && e <= 6) {
      const int32_t decimals = 6 - e;
      // With e = -1 seven decimals are wanted but sig has seven digits, so a zero goes in front to
      // stand before the point. After a carry sig has eight digits and needs none.
      if (static_cast<int32_t>(sig.size()) <= decimals) sig.insert(0, decimals + 1 - sig.size(), '0');
      if (decimals > 0) {
        sig.insert(sig.size() - decimals, 1, '.');
        StripZeros(sig);
        if (sig.back() == '.') sig.push_back('0');
      }
      text = sig;
    } else {
      int32_t exponent = e;
      // A carry made "10000000": dropping a zero and raising the exponent keeps one digit before
      // the point.
      if (sig.size() == 8) {
        sig.pop_back();
        ++exponent;
      }
      text = sig.substr(0, 1) + "." + sig.substr(1);
      StripZeros(text);
      const std::string magnitude = std::to_string(exponent < 0 ? -exponent : exponent);
      text += exponent < 0 ? "e-" : "e+";
      // The exponent is padded to at least three digits, as in "1.5e+010".
      text += std::string(magnitude.size() < 3 ? 3 - magnitude.size() : 0, '0') + magnitude;
    }
    if (value < 0) text.insert(0, 1, '-');
  }
  std::memcpy(out, text.data(), text.size());
  return static_cast<int32_t>(text.size());
}

float ParseDecimalFloat(const char* text, int32_t n) {
  int32_t i = 0;
  // Reading at or past n yields a NUL, which ends every scan below without separate bounds checks.
  auto at = [&](int32_t k) { return k < n ? text[k] : '\0'; };
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  while (std::strchr(" \t\n\v\f\r", at(i)) && at(i) != '\0') ++i;
  bool negative = false;
  if (at(i) == '+' || at(i) == '-') negative = at(i++) == '-';
  std::string mantissa;
  bool point = false;
  int32_t intDigits = 0, zerosAfterPoint = 0;
  bool nonZero = false;
  for (;; ++i) {
    const char c = at(i);
    if (isDigit(c)) {
      if (c != '0' && !nonZero) nonZero = true;
      // Counts integer digits from the first non-zero one, and below it the zeros between point
      // and first non-zero digit; both serve only the out-of-range case at the end.
      if (!point && nonZero) ++intDigits;
      if (point && !nonZero) ++zerosAfterPoint;
      mantissa.push_back(c);
    } else if (c == '.' && !point) {
      point = true;
      mantissa.push_back(c);
    } else {
      break;
    }
  }
  if (mantissa.find_first_of("0123456789") == std::string::npos) return 0.0f;
  int64_t exponent = 0;
  const char marker = at(i);
  if (marker == 'e' || marker == 'E' || marker == 'd' || marker == 'D') {
    // A separate index, because a marker without digits after it counts for nothing: "2e+" reads
    // as 2.
    int32_t j = i + 1;
    bool expNegative = false;
    if (at(j) == '+' || at(j) == '-') expNegative = at(j++) == '-';
    if (isDigit(at(j))) {
      // The cap keeps a long run of exponent digits from overflowing the integer.
      for (; isDigit(at(j)); ++j) exponent = std::min<int64_t>(exponent * 10 + (at(j) - '0'), 1000000000);
      if (expNegative) exponent = -exponent;
    }
  }
  if (!nonZero) return negative ? -0.0f : 0.0f;
  // Rebuilds the number with 'e', as from_chars does not know the 'd' marker: "1.5d3" becomes
  // "1.5e3".
  std::string number = mantissa + "e" + std::to_string(exponent);
  if (number[0] == '.') number.insert(0, 1, '0');
  float value = 0.0f;
  const auto result = FloatFromChars(number.data(), number.data() + number.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // Out of range either way: the decimal magnitude says which.
    const int64_t magnitude = intDigits > 0 ? intDigits - 1 + exponent : exponent - zerosAfterPoint - 1;
    value = magnitude > 0 ? std::numeric_limits<float>::infinity() : 0.0f;
  }
  return negative ? -value : value;
}

}  // namespace qz::strings
