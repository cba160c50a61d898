// ControlTemplates.cpp - controls from control templates.
//
// A template names the kind (userPane, radioGroup, radioButton, checkBox, pushButton,
// staticText, editText, passwordText, popupButton) and the bounds (top, left, bottom,
// right). "title" is the control's title, and a static text's text unless "text" gives
// that; "text" is an edit field's initial text. "value", "minimum" and "maximum" set the
// values (minimum and maximum first), "visible" (default true) the visibility.
#include <array>
#include <cstring>

#include "ControlTemplate.h"
#include "Window.h"

using namespace platform::toolbox;

namespace {

// Turns a property dictionary into a live control in two stages. Kind and bounds are checked
// first, before anything is made; then the matching Create call makes the control, and the
// optional entries are applied to it. The small readers hand back null or false for an entry they
// cannot use, and their callers decide whether that means "absent" or "malformed". A failure in
// the second stage disposes of the new control, so the caller gets either a finished control or
// null with a status.
struct KindName {
  const char* name;
  OSType kind;
};

constexpr std::array<KindName, 9> kKinds{{
    {"userPane", kControlKindUserPane},
    {"radioGroup", kControlKindRadioGroup},
    {"radioButton", kControlKindRadioButton},
    {"checkBox", kControlKindCheckBox},
    {"pushButton", kControlKindPushButton},
    {"staticText", kControlKindStaticText},
    {"editText", kControlKindEditUnicodeText},
    {"passwordText", kControlKindPasswordText},
    {"popupButton", kControlKindPopupButton},
}};

// The key string lives only for the lookup. The value is borrowed from the dictionary, so callers
// must not release it. If the key string cannot be made, the entry reads as absent.
CFTypeRef valueFor(CFDictionaryRef dictionary, const char* key) {
  auto name = cf::CFRef<CFStringRef>::adopt(
      CFStringCreateWithCString(kCFAllocatorDefault, key, kCFStringEncodingASCII));
  return name ? CFDictionaryGetValue(dictionary, name.get()) : nullptr;
}

// A value of another type counts as absent: a number given as "title" is ignored, whereas a
// mistyped "value" or "visible" fails the template.
CFStringRef stringFor(CFDictionaryRef dictionary, const char* key) {
  CFTypeRef value = valueFor(dictionary, key);
  return (value && CFGetTypeID(value) == CFStringGetTypeID()) ? static_cast<CFStringRef>(value) : nullptr;
}

bool integerOf(CFTypeRef value, SInt16* result) {
  // Read at 32 bits so that the range check sees the real number: 40000 is refused here, where a
  // bare cast to 16 bits would give -25536.
  SInt32 wide = 0;
  if (!value || CFGetTypeID(value) != CFNumberGetTypeID() ||
      !CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberSInt32Type, &wide))
    return false;
  if (wide < -32768 || wide > 32767) return false;
  *result = static_cast<SInt16>(wide);
  return true;
}

// An optional integer: true when absent or valid.
bool optionalInteger(CFDictionaryRef dictionary, const char* key, bool* present, SInt16* result) {
  CFTypeRef value = valueFor(dictionary, key);
  *present = value != nullptr;
  // An absent entry leaves *result untouched, so callers test *present before using it.
  return !value || integerOf(value, result);
}

bool kindOf(CFStringRef name, OSType* kind) {
  char text[32];
  // The buffer holds 31 characters and the terminator; a longer or non-ASCII name fails to convert
  // and is refused like an unknown one.
  if (!name || !CFStringGetCString(name, text, sizeof text, kCFStringEncodingASCII)) return false;
  for (const KindName& entry : kKinds) {
    if (std::strcmp(entry.name, text) == 0) {
      *kind = entry.kind;
      return true;
    }
  }
  return false;
}

bool boundsOf(CFTypeRef value, Rect* bounds) {
  if (!value || CFGetTypeID(value) != CFArrayGetTypeID()) return false;
  auto array = static_cast<CFArrayRef>(value);
  if (CFArrayGetCount(array) != 4) return false;
  // Collected locally so that *bounds changes only once all four numbers have proved valid.
  SInt16 sides[4];
  for (CFIndex i = 0; i < 4; ++i) {
    if (!integerOf(CFArrayGetValueAtIndex(array, i), &sides[i])) return false;
  }
  *bounds = Rect{sides[0], sides[1], sides[2], sides[3]};
  return true;
}

OSStatus makeOfKind(OSType kind, WindowRef window, const Rect* bounds, ControlRef* made) {
  switch (kind) {
    case kControlKindUserPane:
      return CreateUserPaneControl(window, bounds, 0, made);
    case kControlKindRadioGroup:
      return CreateRadioGroupControl(window, bounds, made);
    case kControlKindRadioButton:
      return CreateRadioButtonControl(window, bounds, nullptr, 0, true, made);
    case kControlKindCheckBox:
      return CreateCheckBoxControl(window, bounds, nullptr, 0, true, made);
    case kControlKindPushButton:
      return CreatePushButtonControl(window, bounds, nullptr, made);
    case kControlKindStaticText:
      return CreateStaticTextControl(window, bounds, nullptr, nullptr, made);
    case kControlKindEditUnicodeText:
      return CreateEditUnicodeTextControl(window, bounds, nullptr, false, nullptr, made);
    case kControlKindPasswordText:
      return CreateEditUnicodeTextControl(window, bounds, nullptr, true, nullptr, made);
    // Reached for popup buttons, the one kind in kKinds without a case; a kind added to the table
    // without its own case would also become a popup button.
    default:
      return CreatePopupButtonControl(window, bounds, nullptr, -12345, true, 0, teFlushDefault, 0, made);
  }
}

// Title, text, values and visibility from the template.
OSStatus applyTemplate(CFDictionaryRef controlTemplate, Control& control, ControlRef ref) {
  CFStringRef title = stringFor(controlTemplate, "title");
  CFStringRef text = stringFor(controlTemplate, "text");
  if (title) {
    OSStatus status = SetControlTitleWithCFString(ref, title);
    if (status != noErr) return status;
  }
  // With neither entry present, textOf gets null and the text becomes empty.
  if (control.kind() == kControlKindStaticText) control.staticText = textOf(text ? text : title);
  if (control.isEditField()) control.edit.setText(textOf(text));

  SInt16 value = 0, minimum = 0, maximum = 0;
  bool hasValue = false, hasMinimum = false, hasMaximum = false;
  // All three are read before any is set, so a bad "maximum" leaves the limits and value alone.
  if (!optionalInteger(controlTemplate, "value", &hasValue, &value) ||
      !optionalInteger(controlTemplate, "minimum", &hasMinimum, &minimum) ||
      !optionalInteger(controlTemplate, "maximum", &hasMaximum, &maximum)) {
    return paramErr;
  }
  if (hasMinimum) control.setMinimum(minimum);
  if (hasMaximum) control.setMaximum(maximum);
  // Set after the limits because the value is kept within them: with "maximum" 10, a value of 5 is
  // measured against 10, not the maximum from creation. SetControlValue, unlike setValue, also
  // sends a nonzero radio button through radioButtonSelect.
  if (hasValue) SetControlValue(ref, value);

  CFTypeRef visible = valueFor(controlTemplate, "visible");
  if (visible) {
    if (CFGetTypeID(visible) != CFBooleanGetTypeID()) return paramErr;
    control.visible = CFBooleanGetValue(static_cast<CFBooleanRef>(visible)) != 0;
  }
  return noErr;
}

}  // namespace

ControlRef platform::toolbox::controlFromTemplate(CFDictionaryRef controlTemplate, WindowRef window,
                                                  OSStatus* status) {
  *status = paramErr;
  // Returns up to the Create call leave the paramErr set above.
  if (!controlTemplate || CFGetTypeID(controlTemplate) != CFDictionaryGetTypeID()) return nullptr;
  OSType kind = 0;
  Rect bounds{};
  if (!kindOf(stringFor(controlTemplate, "kind"), &kind) ||
      !boundsOf(valueFor(controlTemplate, "bounds"), &bounds))
    return nullptr;
  ControlRef made = nullptr;
  *status = makeOfKind(kind, window, &bounds, &made);
  if (*status != noErr) return nullptr;
  *status = cf::guarded(OSStatus{memFullErr},
                        [&] { return applyTemplate(controlTemplate, *findControl(made), made); });
  // The control already exists in the window by now, so it must be disposed of here.
  if (*status != noErr) {
    DisposeControl(made);
    return nullptr;
  }
  return made;
}
