// DialogControls.cpp - control discovery and reading for the host's views and scripts.
#include "DialogControls.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "CFText.h"

namespace host {

using cf::CFRef;

OSType ControlKindOf(ControlRef control) {
  ControlKind kind{0, 0};
  if (!control || GetControlKind(control, &kind) != noErr) return 0;
  return kind.kind;
}

std::string ControlTitle(ControlRef control) {
  CFStringRef title = nullptr;
  if (!control || CopyControlTitleAsCFString(control, &title) != noErr) return "";
  auto holder = CFRef<CFStringRef>::adopt(title);
  return ToUtf8(title);
}

std::string ControlText(ControlRef control) {
  CFStringRef text = nullptr;
  if (!control || GetControlData(control, kControlNoPart, kControlEditTextCFStringTag, sizeof text, &text,
                                 nullptr) != noErr)
    return "";
  auto holder = CFRef<CFStringRef>::adopt(text);
  return ToUtf8(text);
}

Rect ControlBounds(ControlRef control) {
  Rect bounds{0, 0, 0, 0};
  if (control) GetControlBounds(control, &bounds);
  return bounds;
}

bool IsEditField(ControlRef control) {
  OSType kind = ControlKindOf(control);
  return kind == kControlKindEditUnicodeText || kind == kControlKindPasswordText;
}

bool IsFlushRightText(ControlRef text, const PaneControls& controls) {
  ControlFontStyleRec style{};
  if (GetControlData(text, kControlNoPart, kControlFontStyleTag, sizeof style, &style, nullptr) == noErr &&
      (style.flags & kControlUseJustMask) && style.just == teFlushRight)
    return true;
  for (const FieldControl& field : controls.fields)
    if (field.label == text) return true;
  std::string value = ControlText(text);
  return !value.empty() && value.back() == ':';
}

bool IsShownAndEnabled(ControlRef control) {
  return control && IsControlVisible(control) && IsControlEnabled(control);
}

namespace {

void Walk(ControlRef container, PaneControls& out) {
  UInt16 count = 0;
  if (CountSubControls(container, &count) != noErr) return;
  for (UInt16 i = 1; i <= count; ++i) {
    ControlRef child = nullptr;
    if (GetIndexedSubControl(container, i, &child) != noErr || !child) continue;
    switch (ControlKindOf(child)) {
      case kControlKindRadioGroup:
        if (!out.radioGroup) out.radioGroup = child;
        Walk(child, out);
        continue;
      case kControlKindRadioButton:
        out.radios.push_back(child);
        break;
      case kControlKindEditUnicodeText:
        out.fields.push_back({child, nullptr, false});
        break;
      case kControlKindPasswordText:
        out.fields.push_back({child, nullptr, true});
        break;
      case kControlKindStaticText:
        out.staticTexts.push_back(child);
        break;
      default:
        out.others.push_back(child);
        break;
    }
    Walk(child, out);
  }
}

bool ReadingOrder(ControlRef a, ControlRef b) {
  Rect ra = ControlBounds(a), rb = ControlBounds(b);
  return ra.top != rb.top ? ra.top < rb.top : ra.left < rb.left;
}

// LabelFinder - the label of a field: the nearest static text that ends left of the
// field on the same line; else the nearest one just above it (the first such text in
// the pane's order on a tie). The texts are filed by rows of pixels once, so that each
// field looks at the texts near it rather than at every text of the pane.
class LabelFinder {
 public:
  explicit LabelFinder(const std::vector<ControlRef>& texts) {
    texts_.reserve(texts.size());
    for (ControlRef text : texts) {
      Rect t = ControlBounds(text);
      int index = static_cast<int>(texts_.size());
      texts_.push_back({text, t});
      int first = Band(t.top), last = Band(t.bottom);
      if (first > last || last - first > kMaxBands) {
        tall_.push_back(index);  // looked at by every field
        continue;
      }
      for (int band = first; band <= last; ++band) spanning_[band].push_back(index);
      ending_[Band(t.bottom)].push_back(index);
    }
  }

  ControlRef labelFor(ControlRef field) const {
    Rect f = ControlBounds(field);
    int middle = (f.top + f.bottom) / 2;
    // Beside it: the text's rows hold the field's middle.
    Best beside;
    auto tryBeside = [&](int index) {
      const Rect& t = texts_[static_cast<size_t>(index)].bounds;
      if (t.top <= middle && t.bottom >= middle && t.right <= f.left + 4)
        beside.offer(f.left - t.right, index);
    };
    if (auto found = spanning_.find(Band(middle)); found != spanning_.end())
      for (int index : found->second) tryBeside(index);
    for (int index : tall_) tryBeside(index);
    if (beside.index >= 0) return texts_[static_cast<size_t>(beside.index)].control;
    // Above it: the text ends less than 30 above the field's top (or 2 into it).
    Best above;
    auto tryAbove = [&](int index) {
      const Rect& t = texts_[static_cast<size_t>(index)].bounds;
      int gap = f.top - t.bottom;
      if (gap >= -2 && gap < 30 && t.left < f.right && t.right > f.left) above.offer(gap, index);
    };
    for (int band = Band(f.top - 29); band <= Band(f.top + 2); ++band)
      if (auto found = ending_.find(band); found != ending_.end())
        for (int index : found->second) tryAbove(index);
    for (int index : tall_) tryAbove(index);
    return above.index >= 0 ? texts_[static_cast<size_t>(above.index)].control : nullptr;
  }

 private:
  static constexpr int kBandShift = 4;  // rows of 16 pixels
  static constexpr int kMaxBands = 64;
  static int Band(int y) { return y >> kBandShift; }

  struct Text {
    ControlRef control;
    Rect bounds;
  };
  // The smallest distance so far; the earlier text on a tie.
  struct Best {
    int distance = 1 << 30;
    int index = -1;
    void offer(int d, int i) {
      if (d < distance || (d == distance && i < index)) distance = d, index = i;
    }
  };

  std::vector<Text> texts_;
  std::unordered_map<int, std::vector<int>> spanning_;  // band -> texts whose rows meet it
  std::unordered_map<int, std::vector<int>> ending_;    // band -> texts whose bottom is in it
  std::vector<int> tall_;                               // texts spanning too many bands
};

}  // namespace

std::string OptionLabel(const OptionControl& option) {
  if (!option.popup) return ControlTitle(option.control);
  std::string text = ControlText(option.label);
  if (!text.empty() && text.back() == ':') text.pop_back();
  return text.empty() ? ControlTitle(option.control) : text;
}

std::string PopupItemText(ControlRef popup, int item) {
  MenuRef menu = GetControlPopupMenuHandle(popup);
  CFStringRef text = nullptr;
  if (!menu || item < 1 || CopyMenuItemTextAsCFString(menu, static_cast<MenuItemIndex>(item), &text) != noErr)
    return "";
  auto holder = CFRef<CFStringRef>::adopt(text);
  std::string utf8 = ToUtf8(text);
  if (utf8.size() > 1 && utf8[0] == ' ' && (utf8[1] == '-' || utf8[1] == '+')) utf8.erase(0, 1);
  return utf8;
}

int PaneContentBottom(const PaneControls& controls) {
  int bottom = 0;
  auto extend = [&bottom](ControlRef control) {
    if (control && IsControlVisible(control))
      bottom = std::max(bottom, static_cast<int>(ControlBounds(control).bottom));
  };
  for (ControlRef text : controls.staticTexts) extend(text);
  for (ControlRef radio : controls.radios) extend(radio);
  for (const FieldControl& field : controls.fields) extend(field.field);
  for (ControlRef other : controls.others) extend(other);
  return bottom;
}

PaneControls CollectPaneControls(ControlRef container) {
  PaneControls out;
  if (!container) return out;
  Walk(container, out);
  LabelFinder labels(out.staticTexts);
  for (ControlRef other : out.others) {
    OSType kind = ControlKindOf(other);
    if (kind == kControlKindPopupButton) out.options.push_back({other, labels.labelFor(other), true});
    if (kind == kControlKindCheckBox) out.options.push_back({other, nullptr, false});
  }
  std::stable_sort(
      out.options.begin(), out.options.end(),
      [](const OptionControl& a, const OptionControl& b) { return ReadingOrder(a.control, b.control); });
  std::sort(out.fields.begin(), out.fields.end(),
            [](const FieldControl& a, const FieldControl& b) { return ReadingOrder(a.field, b.field); });
  for (FieldControl& field : out.fields) field.label = labels.labelFor(field.field);
  // The group's title stands beside its first button.
  if (out.radioGroup && !out.radios.empty()) out.radioGroupLabel = labels.labelFor(out.radios.front());
  return out;
}

}  // namespace host
