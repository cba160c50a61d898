// PlistDate.h - private: the text of property-list <date> elements
// ("2001-01-01T00:00:00Z", UTC, whole seconds).
#pragma once

#include <CoreFoundation/CFPropertyList.h>

#include <optional>
#include <string>
#include <string_view>

namespace cf::plistdate {

std::optional<CFAbsoluteTime> parse(std::string_view text);
// Whole seconds, rounded down.
std::string format(CFAbsoluteTime at);

}  // namespace cf::plistdate
