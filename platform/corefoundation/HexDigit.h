// HexDigit.h - private: the value of one hexadecimal digit of either case.
#pragma once

namespace cf {

// 0 to 15, or -1 when unit is not a hexadecimal digit.
constexpr int hexDigitValue(char32_t unit) {
  if (unit >= '0' && unit <= '9') return static_cast<int>(unit - '0');
  if (unit >= 'a' && unit <= 'f') return static_cast<int>(unit - 'a' + 10);
  if (unit >= 'A' && unit <= 'F') return static_cast<int>(unit - 'A' + 10);
  return -1;
}

}  // namespace cf
