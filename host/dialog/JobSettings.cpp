// JobSettings.cpp - checking copies and page ranges.
#include "JobSettings.h"

#include <charconv>

#include "HostText.h"

namespace host {
namespace {

// A decimal number of digits only (no sign, no blanks), below 10^9.
bool ParseNumber(std::string_view text, int& value) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return true;
}

}  // namespace

bool ParseCopies(std::string_view text, int& copies, std::string& error) {
  int value = 0;
  if (!ParseNumber(text, value) || value < 1 || value > kMaxCopies) {
    error = HostFormat("Copies must be a whole number from 1 to %d.", kMaxCopies);
    return false;
  }
  copies = value;
  return true;
}

bool ParsePageRanges(std::string_view text, std::string& ranges, std::string& error) {
  std::string out;
  while (!text.empty()) {
    size_t comma = text.find(',');
    std::string_view item = text.substr(0, comma);
    size_t dash = item.find('-');
    // As lp takes them: "3-" runs to the last page, "-3" starts at the first.
    std::string_view lowText = dash == std::string_view::npos ? item : item.substr(0, dash);
    std::string_view highText = dash == std::string_view::npos ? item : item.substr(dash + 1);
    bool openEnd = dash != std::string_view::npos && highText.empty() && !lowText.empty();
    int low = 1, high = 0;
    bool good = (lowText.empty() && !highText.empty()) || ParseNumber(lowText, low);
    good = good && (openEnd || ParseNumber(highText, high)) && low >= 1 && (openEnd || low <= high);
    if (!good) {
      error = HostText("Pages must be page numbers or ranges from low to high, such as 1-3,5.");
      return false;
    }
    if (!out.empty()) out += ',';
    out += std::to_string(low);
    if (openEnd)
      out += "-";
    else if (high != low)
      out += "-" + std::to_string(high);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
    if (text.empty()) {
      error = HostText("Pages must be page numbers or ranges from low to high, such as 1-3,5.");
      return false;
    }
  }
  ranges = out;
  return true;
}

}  // namespace host
