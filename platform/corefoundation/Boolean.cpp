// Boolean.cpp - the two immortal boolean objects.
#include <CoreFoundation/CFBase.h>

#include "Runtime.h"

namespace {

class BooleanObject final : public cf::Object {
 public:
  explicit BooleanObject(bool value) : Object(cf::kTypeBoolean, nullptr), value_(value) { makeImmortal(); }
  bool value() const { return value_; }
  bool equal(const Object& other) const override {
    return value_ == static_cast<const BooleanObject&>(other).value_;
  }
  CFHashCode hash() const override { return value_ ? 1 : 0; }
  std::string describe() const override { return value_ ? "true" : "false"; }

 private:
  bool value_;
};

BooleanObject gTrue(true);
BooleanObject gFalse(false);

}  // namespace

const CFBooleanRef kCFBooleanTrue = static_cast<CFBooleanRef>(cf::ref(&gTrue));
const CFBooleanRef kCFBooleanFalse = static_cast<CFBooleanRef>(cf::ref(&gFalse));

// 'CFBooleanGetTypeID()' - The type identifier of booleans.
CFTypeID CFBooleanGetTypeID(void) { return cf::kTypeBoolean; }

// 'CFBooleanGetValue()' - The boolean's value; false for null or a non-boolean.
Boolean CFBooleanGetValue(CFBooleanRef boolean) {
  const auto* object = cf::as<BooleanObject>(boolean, cf::kTypeBoolean);
  return object && object->value();
}
