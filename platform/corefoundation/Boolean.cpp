// Boolean.cpp - the two immortal boolean objects.
#include <CoreFoundation/CFBase.h>

#include "Runtime.h"

// The boolean object is the struct the public header names, so that the two constants are
// plain addresses, set before any code runs (static initialisers elsewhere may use them).
struct __CFBoolean final : public cf::Object {
 public:
  explicit __CFBoolean(bool value) : Object(cf::kTypeBoolean, nullptr), value_(value) { makeImmortal(); }
  bool value() const { return value_; }
  bool equal(const Object& other) const override {
    return value_ == static_cast<const __CFBoolean&>(other).value_;
  }
  CFHashCode hash() const override { return value_ ? 1 : 0; }
  std::string describe() const override { return value_ ? "true" : "false"; }

 private:
  bool value_;
};

namespace {

__CFBoolean gTrue(true);
__CFBoolean gFalse(false);

}  // namespace

const CFBooleanRef kCFBooleanTrue = &gTrue;
const CFBooleanRef kCFBooleanFalse = &gFalse;

// 'CFBooleanGetTypeID()' - The type identifier of booleans.
CFTypeID CFBooleanGetTypeID(void) {
  return cf::kTypeBoolean;
}

// 'CFBooleanGetValue()' - The boolean's value; false for null or a non-boolean.
Boolean CFBooleanGetValue(CFBooleanRef boolean) {
  const auto* object = cf::as<__CFBoolean>(boolean, cf::kTypeBoolean);
  return object && object->value();
}
