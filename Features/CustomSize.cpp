// CustomSize.cpp - the width and height fields of a custom page size.
#include "CustomSize.h"

#include <Carbon/Carbon.h>
#include <cfref/CFRef.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace features {
namespace {

using cf::CFRef;

constexpr double kPointsPerMillimetre = 72.0 / 25.4;

// 'CopyLocalized()' - Our translation of key, else key.
CFRef<CFStringRef> CopyLocalized(FeaturesContext* context, CFStringRef key) {
  // Both calls return a string that we own, so adopt fits either one. The key is also the default
  // value, so a missing translation shows the English text.
  return CFRef<CFStringRef>::adopt(context->bundle
                                       ? CFBundleCopyLocalizedString(context->bundle, key, key, nullptr)
                                       : CFStringCreateCopy(nullptr, key));
}

// 'CustomChoice()' - PageSize's custom choice, or null.
ppd_choice_t* CustomChoice(FeaturesContext* context) {
  // A PPD without variable sizes counts as having no custom choice even if PageSize lists one.
  // Null here keeps the fields from being built.
  if (!context->ppd || !context->ppd->variable_sizes) return nullptr;
  ppd_option_t* pageSize = ppdFindOption(context->ppd, "PageSize");
  return pageSize ? ppdFindChoice(pageSize, "Custom") : nullptr;
}

// 'MakeField()' - A field and its flush-right label at row, embedded in the pane.
ControlRef MakeField(FeaturesContext* context, const Rect& row, CFStringRef labelKey, ControlRef* outLabel) {
  WindowRef window = GetControlOwner(context->parentUserPane);
  // The field is 80 wide and 20 high. With row.left 200 and a pane starting at 20, the field spans
  // 200 to 280 and its label 20 to 196, which leaves a gap of 4.
  Rect field = {row.top, row.left, static_cast<SInt16>(row.top + 20), static_cast<SInt16>(row.left + 80)};
  ControlRef control = nullptr;
  if (CreateEditUnicodeTextControl(window, &field, CFSTR(""), false, nullptr, &control) != noErr || !control)
    return nullptr;
  EmbedControl(control, context->parentUserPane);
  Rect bounds = {};
  GetControlBounds(context->parentUserPane, &bounds);
  Rect box = {static_cast<SInt16>(row.top + 2), bounds.left, static_cast<SInt16>(row.top + 18),
              static_cast<SInt16>(row.left - 4)};
  ControlFontStyleRec style = {};
  style.flags = kControlUseJustMask;
  style.just = teFlushRight;
  CFRef<CFStringRef> text = CopyLocalized(context, labelKey);
  ControlRef label = nullptr;
  // A label that can't be made leaves null in *outLabel and the field is still returned;
  // ShowCustomSizeFields skips null controls.
  if (CreateStaticTextControl(window, &box, text.get(), &style, &label) == noErr && label)
    EmbedControl(label, context->parentUserPane);
  *outLabel = label;
  return control;
}

// 'FieldNumber()' - The field's text as a number of millimetres (digits, one point).
bool FieldNumber(ControlRef field, double& value) {
  // The control hands out a string that we must release, which happens once its bytes are copied
  // and before any later return.
  CFStringRef text = nullptr;
  if (!field ||
      GetControlData(field, kControlNoPart, kControlEditTextCFStringTag, sizeof text, &text, nullptr) !=
          noErr ||
      !text)
    return false;
  // The text must be ASCII and at most 31 characters long; anything longer fails the conversion
  // and counts as no number.
  char bytes[32] = {};
  bool converted = CFStringGetCString(text, bytes, sizeof bytes, kCFStringEncodingASCII);
  CFRelease(text);
  if (!converted || !bytes[0]) return false;
  // from_chars alone would also take a sign, an exponent or "inf", so only digits and points get
  // through to it. A decimal comma is refused too.
  for (const char* c = bytes; *c; ++c)
    if ((*c < '0' || *c > '9') && *c != '.') return false;
  auto [end, error] = std::from_chars(bytes, bytes + std::strlen(bytes), value);
  // The whole text must be used up: "2.5.1" passes the character test, but parsing stops at the
  // second point and the result is false. A lone "." fails in from_chars itself.
  return error == std::errc() && *end == '\0';
}

// 'SetFieldNumber()' - Millimetres into the field, to a tenth.
void SetFieldNumber(ControlRef field, double millimetres) {
  char bytes[32];
  // "%g" drops trailing zeros: 210.04 is rounded to 210 and shown as "210", while 215.87 becomes
  // "215.9".
  std::snprintf(bytes, sizeof bytes, "%g", std::round(millimetres * 10) / 10);
  CFRef<CFStringRef> text = CFRef<CFStringRef>::adopt(
      CFStringCreateWithCString(kCFAllocatorDefault, bytes, kCFStringEncodingASCII));
  CFStringRef raw = text.get();
  if (field && raw) SetControlData(field, kControlNoPart, kControlEditTextCFStringTag, sizeof raw, &raw);
}

}  // namespace

void BuildCustomSizeFields(FeaturesContext* context, Rect& rect) {
  // The fields stay null when there is no custom choice, and rect is left alone, so the next
  // control takes their place.
  if (!CustomChoice(context)) return;
  Rect row = rect;
  context->widthField = MakeField(context, row, CFSTR("Width (mm):"), &context->widthLabel);
  // Rows are 26 apart, 6 more than a field's height. For a rect.top of 100 the fields start at 100
  // and 126, and rect moves on to 158.
  row.top = static_cast<SInt16>(row.top + 26);
  context->heightField = MakeField(context, row, CFSTR("Height (mm):"), &context->heightLabel);
  rect.top = static_cast<SInt16>(row.top + 32);
  rect.bottom = static_cast<SInt16>(rect.top + 20);
  // The controls were made without regard to the mark, so their visibility is set from it here.
  ShowCustomSizeFields(context);
}

void ShowCustomSizeFields(FeaturesContext* context) {
  ppd_choice_t* custom = CustomChoice(context);
  // Visibility follows the PPD's mark and not the popup, so this must run after a choice is
  // marked. Labels and fields are switched together.
  bool shown = custom && custom->marked;
  for (ControlRef control :
       {context->widthField, context->widthLabel, context->heightField, context->heightLabel})
    if (control) SetControlVisibility(control, shown, true);
}

void LoadCustomSize(FeaturesContext* context, const std::string& choice) {
  // Only the prefix of choice is looked at. Plain "Custom" has no size and leaves the fields as
  // they are.
  if (choice.rfind("Custom.", 0) != 0 || !CustomChoice(context)) return;
  ppd_coption_t* option = ppdFindCustomOption(context->ppd, "PageSize");
  ppd_cparam_t* width = option ? ppdFindCustomParam(option, "Width") : nullptr;
  ppd_cparam_t* height = option ? ppdFindCustomParam(option, "Height") : nullptr;
  // The numbers come from the PPD's custom parameters, not from the text of choice, so the choice
  // must have been marked first. They are in points whatever unit the ticket used: 612 gives
  // "215.9".
  if (width) SetFieldNumber(context->widthField, width->current.custom_points / kPointsPerMillimetre);
  if (height) SetFieldNumber(context->heightField, height->current.custom_points / kPointsPerMillimetre);
}

std::string CustomSizeChoice(FeaturesContext* context) {
  double width = 0, height = 0;
  // Only the form of the numbers is tested here; their range is left to CustomSizeProblem.
  if (!FieldNumber(context->widthField, width) || !FieldNumber(context->heightField, height)) return "";
  char text[80];
  // Fields holding 210 and 297 give "Custom.210x297mm". A "%g" number takes at most 13 characters
  // or so, which leaves ample room in text.
  std::snprintf(text, sizeof text, "Custom.%gx%gmm", width, height);
  return text;
}

CFRef<CFStringRef> CustomSizeProblem(FeaturesContext* context, ControlRef* field) {
  ppd_choice_t* custom = CustomChoice(context);
  // While another page size is marked, the fields are hidden and whatever they hold is no problem.
  if (!custom || !custom->marked) return {};
  // Index 0 of the PPD's limits is the width and index 1 the height. Width is tested first, so
  // when both are wrong the message and *field are about the width.
  const struct {
    ControlRef field;
    CFStringRef name;
    double minimum, maximum;  // points
  } kSides[] = {
      {context->widthField, CFSTR("Width"), context->ppd->custom_min[0], context->ppd->custom_max[0]},
      {context->heightField, CFSTR("Height"), context->ppd->custom_min[1], context->ppd->custom_max[1]},
  };
  for (const auto& side : kSides) {
    double value = 0;
    // The 0.05 point of slack, about 0.018 mm, keeps a value typed exactly at a limit from failing
    // through rounding in the conversion. A field that could not be made reads as no number and so
    // fails.
    if (FieldNumber(side.field, value) && value * kPointsPerMillimetre >= side.minimum - 0.05 &&
        value * kPointsPerMillimetre <= side.maximum + 0.05)
      continue;
    *field = side.field;
    CFRef<CFStringRef> name = CopyLocalized(context, side.name);
    CFRef<CFStringRef> format = CopyLocalized(context, CFSTR("%@ must be a number from %@ to %@ mm."));
    char low[32], high[32];
    // The limits are rounded inwards to a tenth, so that the numbers in the message lie within the
    // range. A minimum of 100 points (35.28 mm) is shown as 35.3, and a maximum of 1000 points
    // (352.78 mm) as 352.7.
    std::snprintf(low, sizeof low, "%g", std::ceil(side.minimum / kPointsPerMillimetre * 10) / 10);
    std::snprintf(high, sizeof high, "%g", std::floor(side.maximum / kPointsPerMillimetre * 10) / 10);
    CFRef<CFStringRef> lowText = CFRef<CFStringRef>::adopt(
        CFStringCreateWithCString(kCFAllocatorDefault, low, kCFStringEncodingASCII));
    CFRef<CFStringRef> highText = CFRef<CFStringRef>::adopt(
        CFStringCreateWithCString(kCFAllocatorDefault, high, kCFStringEncodingASCII));
    // The arguments must follow the order name, low, high, since the format takes three "%@" in
    // that order.
    return CFRef<CFStringRef>::adopt(CFStringCreateWithFormat(kCFAllocatorDefault, nullptr, format.get(),
                                                              name.get(), lowText.get(), highText.get()));
  }
  return {};
}

}  // namespace features
