// Date.cpp - immutable points in time (seconds since 2001-01-01 00:00:00 UTC).
#include <CoreFoundation/CFPropertyList.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "Runtime.h"

namespace {

// Seconds from the Unix epoch to 2001-01-01 00:00:00 UTC.
constexpr double kEpochOffset = 978307200.0;

class Date final : public cf::Object {
 public:
  Date(CFAllocatorRef allocator, CFAbsoluteTime at) : Object(cf::kTypeDate, allocator), at_(at) {}
  CFAbsoluteTime at() const { return at_; }

  bool equal(const Object& other) const override { return at_ == static_cast<const Date&>(other).at_; }
  CFHashCode hash() const override {
    double whole = std::isfinite(at_) ? std::trunc(at_) : 0;
    return static_cast<CFHashCode>(static_cast<long long>(whole));
  }
  // ISO 8601 in UTC, whole seconds.
  std::string describe() const override {
    if (!std::isfinite(at_) || std::fabs(at_) > 1e15) return "<CFDate invalid>";
    std::time_t seconds = static_cast<std::time_t>(std::floor(at_ + kEpochOffset));
    std::tm parts;
    if (!gmtime_r(&seconds, &parts)) return "<CFDate invalid>";
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
  }

 private:
  CFAbsoluteTime at_;
};

}  // namespace

// 'CFDateGetTypeID()' - The type identifier of dates.
CFTypeID CFDateGetTypeID(void) {
  return cf::kTypeDate;
}

// 'CFDateCreate()' - New date at the given absolute time.
CFDateRef CFDateCreate(CFAllocatorRef allocator, CFAbsoluteTime at) {
  return static_cast<CFDateRef>(cf::ref(cf::make<Date>(allocator, at)));
}

// 'CFDateGetAbsoluteTime()' - The date's absolute time; 0 for null.
CFAbsoluteTime CFDateGetAbsoluteTime(CFDateRef theDate) {
  const Date* date = cf::as<Date>(theDate, cf::kTypeDate);
  return date ? date->at() : 0;
}
