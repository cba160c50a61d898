// PlistDate.cpp - ISO 8601 dates to and from absolute time, with the civil-calendar
// day arithmetic done here so that no time zone or locale setting can shift them.
#include "PlistDate.h"

#include <cmath>
#include <cstdio>

namespace cf::plistdate {

namespace {

// The 31 years between the two epochs hold 8 leap days: (31 * 365 + 8) * 86400. parse subtracts
// this and format adds it back.
constexpr double kSecondsFrom1970To2001 = 978307200.0;

// Days since 1970-01-01 of a proleptic Gregorian date.
long long daysFromCivil(long long y, unsigned m, unsigned d) {
  // Years are counted from March, so that a leap day is the last day of its year; January and
  // February belong to the year before.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted first: year -1 gives era -1 and
  // yoe 399, which keeps yoe in 0 to 399.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days. For 1970-01-01, era 4 and doe 135080 give 584388 + 135080
  // - 719468 = 0.
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civilFromDays(long long z, long long& y, unsigned& m, unsigned& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // The leap days come out before the division by 365. The last term matters on the final day of
  // an era: 146096 - 100 + 4 - 1 = 145999 gives year 399, where 146000 would give 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<long long>(yoe) + era * 400 + (m <= 2);
}

bool leap(long long y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

unsigned daysInMonth(long long y, unsigned m) {
  static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap(y) ? 29 : kDays[m - 1];
}

// Reads exactly count digits at text[pos].
bool digits(std::string_view text, size_t pos, size_t count, unsigned& value) {
  if (pos + count > text.size()) return false;
  value = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
  }
  return true;
}

}  // namespace

std::optional<CFAbsoluteTime> parse(std::string_view text) {
  // YYYY-MM-DDTHH:MM:SSZ
  unsigned year, month, day, hour, minute, second;
  if (text.size() != 20 || !digits(text, 0, 4, year) || text[4] != '-' || !digits(text, 5, 2, month) ||
      text[7] != '-' || !digits(text, 8, 2, day) || text[10] != 'T' || !digits(text, 11, 2, hour) ||
      text[13] != ':' || !digits(text, 14, 2, minute) || text[16] != ':' || !digits(text, 17, 2, second) ||
      text[19] != 'Z')
    return std::nullopt;
  // The month is checked first because daysInMonth uses it as a table index. Second 60 is refused,
  // so a leap second does not parse.
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 || minute > 59 ||
      second > 59)
    return std::nullopt;
  long long days = daysFromCivil(year, month, day);
  double unixSeconds = static_cast<double>(days) * 86400.0 + hour * 3600.0 + minute * 60.0 + second;
  return unixSeconds - kSecondsFrom1970To2001;
}

std::string format(CFAbsoluteTime at) {
  double whole = std::floor(at + kSecondsFrom1970To2001);
  // The text has four year digits: clamp to years 0000 to 9999.
  if (std::isnan(whole)) whole = 0;
  // The bounds also bring infinities into a range that the cast below can hold.
  whole = std::fmin(std::fmax(whole, -62167219200.0), 253402300799.0);
  long long unixSeconds = static_cast<long long>(whole);
  // Rounds down rather than toward zero, so that secondsOfDay stays in 0 to 86399: second -1 is
  // day -1 with 86399 left, 23:59:59 on 1969-12-31.
  long long days = unixSeconds >= 0 ? unixSeconds / 86400 : -((-unixSeconds + 86399) / 86400);
  long long secondsOfDay = unixSeconds - days * 86400;
  long long year;
  unsigned month, day;
  civilFromDays(days, year, month, day);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02uT%02lld:%02lld:%02lldZ", year, month, day,
                secondsOfDay / 3600, secondsOfDay / 60 % 60, secondsOfDay % 60);
  return buffer;
}

}  // namespace cf::plistdate
