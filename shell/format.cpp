/*
 * Converts between numbers and the texts that screens, reports and input lines use. Plain output
 * goes from DecimalDigits, which rounds and splits off the exponent, through ShortestText, which
 * chooses fixed or exponent form, to the public functions that add the sign position and the
 * trailing blank. Mask output rounds on its own and does not pass through that path. Reading goes
 * through ScanNumber, which LeadingNumber uses leniently and ParseNumber strictly. The integer
 * conversions share one clamp, and none of the functions keeps state between calls.
 */
#include "shell/format.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace celestra::shell {
namespace {

// Digits and decimal exponent of |value| rounded to at most `significant` digits:
// value = 0.d1d2d3... * 10^exponent, trailing zeros dropped.
void DecimalDigits(double value, int significant, std::string& digits, int& exponent) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", significant - 1, std::fabs(value));
  // buf is d.ddddde[+-]xx
  digits.clear();
  const char* p = buf;
  for (; *p != 'e'; ++p)
    if (*p != '.') digits += *p;
  // The added 1 moves from the d.ddd form to 0.ddd: 12.5 prints as 1.250000e+01 and gives digits
  // "125" with exponent 2.
  exponent = std::atoi(p + 1) + 1;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

std::string ShortestText(double value, int significant, char exponentLetter) {
  if (value == 0) return "0";
  // An infinity is shown as the largest number of the right sign; a NaN fails the comparison with
  // 0 and comes out positive.
  if (!std::isfinite(value)) return value < 0 ? "-1.701412E+38" : "1.701412E+38";
  std::string digits;
  int exponent = 0;
  DecimalDigits(value, significant, digits, exponent);
  std::string out = value < 0 ? "-" : "";
  const int n = static_cast<int>(digits.size());
  // Fixed form holds as long as the digits and at most one zero after the point suffice. With 7
  // digits 9999999 stays fixed and 10000000 becomes 1E+07; .05 stays fixed and .005 becomes 5E-03.
  if (exponent > significant || exponent < -1) {
    out += digits[0];
    if (n > 1) out += "." + digits.substr(1);
    int e = exponent - 1;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%c%c%02d", exponentLetter, e < 0 ? '-' : '+', std::abs(e));
    out += buf;
  } else if (exponent <= 0) {
    out += "." + std::string(static_cast<std::size_t>(-exponent), '0') + digits;
  } else if (exponent >= n) {
    // Zeros dropped by DecimalDigits are put back up to the point: 1200 has digits "12" and
    // exponent 4, so two zeros follow.
    out += digits + std::string(static_cast<std::size_t>(exponent - n), '0');
  } else {
    out += digits.substr(0, static_cast<std::size_t>(exponent)) + "." +
           digits.substr(static_cast<std::size_t>(exponent));
  }
  return out;
}

std::string WithSignPosition(std::string text) {
  if (text[0] != '-') text.insert(text.begin(), ' ');
  return text;
}

}  // namespace

// Seven digits hide the widening to double: 0.1 in single precision prints as " .1" and not with
// its stray later digits.
std::string NumberText(float value) {
  return WithSignPosition(ShortestText(value, 7, 'E'));
}
std::string NumberText(double value) {
  return WithSignPosition(ShortestText(value, 16, 'D'));
}
std::string PlainNumber(float value) {
  return NumberText(value) + " ";
}
std::string PlainNumber(double value) {
  return NumberText(value) + " ";
}

// One pass over the mask splits it into literal text before, the field, and literal text after;
// only the first field takes the number. Mask "+##.#" and 3.14159 give width 5 and body "+3.1",
// printed as " +3.1".
std::string FormatUsing(std::string_view mask, double value) {
  std::string before;
  std::string after;
  bool inField = false;
  bool fieldDone = false;
  bool plus = false;
  int intDigits = 0;
  int decimals = -1;  // -1: no decimal point in the field
  for (std::size_t i = 0; i < mask.size(); ++i) {
    char c = mask[i];
    if (c == '_') {
      // A literal character also ends an open field, so it lands in the text after the number.
      if (inField) fieldDone = true;
      if (i + 1 < mask.size()) (fieldDone ? after : before) += mask[++i];
      continue;
    }
    if (!fieldDone) {
      bool startsField = c == '#' || (c == '+' && i + 1 < mask.size() &&
                                      (mask[i + 1] == '#' || mask[i + 1] == '.'));
      // A point begins a field only when a digit position follows; otherwise it is ordinary
      // punctuation.
      bool pointStartsField = c == '.' && i + 1 < mask.size() && mask[i + 1] == '#';
      if (!inField && (startsField || pointStartsField)) {
        inField = true;
        if (c == '+') {
          plus = true;
          continue;
        }
      }
      if (inField) {
        if (c == '#') {
          if (decimals >= 0) {
            ++decimals;
          } else {
            ++intDigits;
          }
          continue;
        }
        if (c == '.' && decimals < 0) {
          decimals = 0;
          continue;
        }
        // The first character that does not belong ends the field and is itself printed; any later
        // "#" is then plain text.
        fieldDone = true;
      }
    }
    (fieldDone ? after : before) += c;
  }
  if (!inField) return before + after;

  const int places = decimals < 0 ? 0 : decimals;
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", places, std::fabs(value));
  std::string number = buf;
  // The sign is judged after rounding, so -0.04 through "#.#" prints 0.0 without a minus.
  bool negative = value < 0 && std::strtod(buf, nullptr) != 0;
  std::string intPart = number.substr(0, number.find('.'));
  std::string fracPart = decimals > 0 ? number.substr(number.find('.') + 1) : "";
  // A mask with no digit position before the point shows no zero there: 0.5 through ".##" gives
  // .50.
  if (intPart == "0" && intDigits == 0) intPart.clear();
  std::string sign = plus ? (negative ? "-" : "+") : (negative ? "-" : "");
  std::string body = sign + intPart + (decimals >= 0 ? "." + fracPart : "");
  // A minus has no place reserved for it and uses up a digit position: -12 through "##" needs
  // three places and prints as %-12.
  const int width = (plus ? 1 : 0) + intDigits + (decimals >= 0 ? 1 + decimals : 0);
  std::string field;
  if (static_cast<int>(body.size()) > width) {
    field = "%" + body;
  } else {
    field = std::string(static_cast<std::size_t>(width) - body.size(), ' ') + body;
  }
  return before + field + after;
}

// Each field takes the text from its beginning, so two fields repeat it.
std::string FormatUsingText(std::string_view mask, std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < mask.size(); ++i) {
    char c = mask[i];
    if (c == '_' && i + 1 < mask.size()) {
      out += mask[++i];
    } else if (c == '!') {
      out += text.empty() ? ' ' : text[0];
    } else if (c == '&') {
      out += text;
    } else if (c == '\\') {
      std::size_t close = mask.find('\\', i + 1);
      if (close == std::string_view::npos) {
        out += c;
        continue;
      }
      // Both backslashes count towards the width: two blanks between them make a field of four,
      // and "Leo" is padded with one blank. Longer text is cut.
      std::size_t width = close - i + 1;
      std::string field(text.substr(0, width));
      field.resize(width, ' ');
      out += field;
      i = close;
    } else {
      out += c;
    }
  }
  return out;
}

namespace {
// Casting a double beyond the integer's range is undefined, so NaN becomes 0 and larger values
// stop at the limits.
std::int32_t ClampToInt(double v) {
  if (!(v == v)) return 0;
  if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}
}  // namespace

std::int32_t RoundHalfEven(double value) {
  // Rounds by the current floating-point mode, which by default sends 2.5 to 2 and 3.5 to 4.
  return ClampToInt(std::nearbyint(value));
}
std::int32_t Floor(double value) {
  return ClampToInt(std::floor(value));
}
std::int32_t WholePart(double value) {
  return ClampToInt(std::trunc(value));
}

// NaN fails the comparisons, so it gives false.
bool IsInt32(double value) {
  return value >= std::numeric_limits<std::int32_t>::min() &&
         value <= std::numeric_limits<std::int32_t>::max() && value == std::trunc(value);
}

namespace {
// Reads a number from the start of s (blanks already removed); returns characters used.
std::size_t ScanNumber(const std::string& s, double& value) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digitsStart = i;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
  }
  bool hasDigits = false;
  for (std::size_t k = digitsStart; k < i; ++k)
    if (std::isdigit(static_cast<unsigned char>(s[k]))) hasDigits = true;
  // A sign or point without a digit is no number: the value is 0 and no characters count as used.
  if (!hasDigits) {
    value = 0;
    return 0;
  }
  std::size_t mantissaEnd = i;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    std::size_t expStart = j;
    while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
    // A bare exponent letter is counted as used, but a letter with only a sign after it is not:
    // "1E" uses two characters, "1E+" one, and both have the value 1.
    if (j > expStart || j == i + 1) i = j;
  }
  std::string text = s.substr(0, i);
  // strtod does not know D as an exponent letter, so "12D2" is passed on as "12E2" and gives 1200.
  for (char& c : text)
    if (c == 'D' || c == 'd') c = 'E';
  if (mantissaEnd == i || text.back() == 'E' || text.back() == '+' || text.back() == '-') {
    text = s.substr(0, mantissaEnd);
  }
  value = std::strtod(text.c_str(), nullptr);
  return i;
}

// Blanks inside the text go too, so "1 2" reads as 12.
std::string WithoutBlanks(std::string_view text) {
  std::string s;
  for (char c : text)
    if (c != ' ' && c != '\t') s += c;
  return s;
}
}  // namespace

double LeadingNumber(std::string_view text) {
  double value = 0;
  ScanNumber(WithoutBlanks(text), value);
  // An exponent too large for a double gives infinity, which is replaced by a finite number so
  // that callers can compare and round it.
  if (!std::isfinite(value)) value = value < 0 ? -1.7e38 : 1.7e38;
  return value;
}

bool ParseNumber(std::string_view text, double& value) {
  std::string s = WithoutBlanks(text);
  if (s.empty()) {
    value = 0;
    return true;
  }
  std::size_t used = ScanNumber(s, value);
  // The whole text must have been used, which refuses "12x", and the limit keeps the value within
  // single precision.
  return used > 0 && used == s.size() && std::fabs(value) <= 3.4e38;
}

}  // namespace celestra::shell
