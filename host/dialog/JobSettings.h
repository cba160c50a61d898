// JobSettings.h - the dialog's own job settings: the number of copies and the page
// ranges, with the rules every way of setting them (command line, terminal, script)
// shares, so that a bad value is refused with the same message everywhere.
#pragma once

#include <string>
#include <string_view>

namespace host {

inline constexpr int kMaxCopies = 9999;

// 'ParseCopies()' - A whole number from 1 to kMaxCopies. False with the copies field's
// message otherwise (0, negative, not a number, too large).
bool ParseCopies(std::string_view text, int& copies, std::string& error);

// 'ParsePageRanges()' - "" (every page) or a comma-separated list of pages and ranges,
// "1-3,5": each page at least 1 and each range from low to high; as lp takes them, "3-"
// runs to the last page and "-3" starts at the first. The ranges written plainly
// ("01-3,5-5,-2" gives "1-3,5,1-2"), or false with the pages field's message.
bool ParsePageRanges(std::string_view text, std::string& ranges, std::string& error);

}  // namespace host
