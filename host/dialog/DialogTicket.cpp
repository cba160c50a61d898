// DialogTicket.cpp - the dialog and the print-settings ticket: Sync, other panes' entries,
// the Summary and the state of the pane.
#include <algorithm>

#include "CFText.h"
#include "PrintDialog.h"
#include "RoutingNames.h"
#include "StartingChoices.h"

namespace host {

using cf::CFRef;

// Every shown pane gets its Sync, even after an earlier one failed, and the first status other
// than noErr is what comes back: noErr, -50, -1 gives -50. A failure therefore doesn't mean that
// the panes after it were left out.
OSStatus PrintDialog::sync(bool ticketIntoPane) {
  OSStatus first = noErr;
  for (DialogPane& pane : panes_) {
    if (!pane.shown) continue;
    OSStatus status = pane.plugIn.table()->Sync(pane.context, session_.get(), ticketIntoPane);
    if (first == noErr) first = status;
  }
  // Must follow the loop: a pane may hide or disable the focused field during its Sync, and the
  // window would go on naming that field as its focus.
  dropHiddenFocus();
  return first;
}

bool PrintDialog::seedTicket(bool commandLine, std::string& error) {
  OptionList options;
  // An offline session has no CUPS destination, so it adds no saved options. The job password is
  // dropped from the saved options only; one among the job's own options is still passed on.
  if (!session_.offline())
    for (const auto& option : session_.destination().savedOptions)
      if (option.first != routing::kJobPasswordOption) options.push_back(option);
  // The job's options go after the saved ones. A name found in both stays in the list twice, the
  // saved value first, so this order must be kept for SeedTicket.
  if (commandLine) options.insert(options.end(), options_.jobOptions.begin(), options_.jobOptions.end());
  // Emptied first, so that entries derived by an earlier seeding don't outlive the options they
  // came from.
  derivedEntries_.clear();
  return SeedTicket(options, PMSessionGetPPD(session_.get()), session_.settingsTicket(), commandLine,
                    derivedEntries_, error);
}

// Returns "" on success, else a one-line reason. Both texts are converted before the ticket is
// touched, so text that is not UTF-8 changes nothing.
std::string PrintDialog::setTicketEntry(const std::string& keyText, const std::string& valueText) {
  auto keyString = FromUtf8(keyText);
  auto value = FromUtf8(valueText);
  if (!keyString || !value) return "the key or value is not UTF-8";
  OSStatus status = PMTicketSetCFString(session_.settingsTicket(), CFSTR("printdialog"), keyString.get(),
                                        value.get(), false);
  if (status != noErr) return "the ticket refused the entry (status " + std::to_string(status) + ")";
  return "";
}

// A failed copy gives an empty map, which the caller cannot tell from a ticket without entries.
std::map<std::string, std::string> PrintDialog::ticketEntries() const {
  std::map<std::string, std::string> entries;
  CFDictionaryRef dict = nullptr;
  if (PMTicketCopyEntries(session_.settingsTicket(), nullptr, &dict) != noErr || !dict) return entries;
  // The Copy call hands over a reference, which the holder releases at return. The keys and values
  // fetched below are only borrowed from the dictionary, so they are turned into std::string while
  // it lives.
  auto holder = CFRef<CFDictionaryRef>::adopt(dict);
  CFIndex count = CFDictionaryGetCount(dict);
  // Sized beforehand because CFDictionaryGetKeysAndValues fills count slots in each array and
  // checks no capacity.
  std::vector<const void*> keys(static_cast<size_t>(count)), values(static_cast<size_t>(count));
  CFDictionaryGetKeysAndValues(dict, keys.data(), values.data());
  for (CFIndex i = 0; i < count; ++i) {
    auto keyRef = static_cast<CFTypeRef>(keys[static_cast<size_t>(i)]);
    auto valueRef = static_cast<CFTypeRef>(values[static_cast<size_t>(i)]);
    // Entries whose key or value is not a string are left out; the casts below rely on this check.
    if (CFGetTypeID(keyRef) != CFStringGetTypeID() || CFGetTypeID(valueRef) != CFStringGetTypeID()) continue;
    entries[ToUtf8(static_cast<CFStringRef>(keyRef))] = ToUtf8(static_cast<CFStringRef>(valueRef));
  }
  return entries;
}

std::vector<std::pair<std::string, std::string>> PrintDialog::summary() {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const PaneSummary& pane : summaryByPane())
    pairs.insert(pairs.end(), pane.pairs.begin(), pane.pairs.end());
  return pairs;
}

std::vector<PaneSummary> PrintDialog::summaryByPane() {
  std::vector<PaneSummary> panes;
  for (DialogPane& pane : panes_) {
    if (!pane.shown) continue;
    // The reference points into the vector's last element. It stays valid because nothing is added
    // to panes until the next turn of the loop. A pane that gives no text keeps its title with no
    // pairs.
    std::vector<std::pair<std::string, std::string>>& pairs =
        panes.emplace_back(PaneSummary{pane.title, {}}).pairs;
    CFArrayRef titles = nullptr, values = nullptr;
    pane.plugIn.table()->GetSummaryText(pane.context, &titles, &values);
    // Both arrays are adopted before the null check, so that one returned without the other is
    // still released.
    auto titlesHolder = CFRef<CFArrayRef>::adopt(titles);
    auto valuesHolder = CFRef<CFArrayRef>::adopt(values);
    if (!titles || !values) continue;
    // Arrays of unequal length are cut to the shorter: three titles and two values give two pairs.
    CFIndex count = std::min(CFArrayGetCount(titles), CFArrayGetCount(values));
    for (CFIndex i = 0; i < count; ++i) {
      auto title = static_cast<CFTypeRef>(CFArrayGetValueAtIndex(titles, i));
      auto value = static_cast<CFTypeRef>(CFArrayGetValueAtIndex(values, i));
      // Anything but a string becomes "", which keeps the pair in its place instead of shifting
      // those after it.
      auto text = [](CFTypeRef ref) {
        return ref && CFGetTypeID(ref) == CFStringGetTypeID() ? ToUtf8(static_cast<CFStringRef>(ref))
                                                              : std::string();
      };
      pairs.emplace_back(text(title), text(value));
    }
  }
  return panes;
}

DialogState PrintDialog::state() {
  DialogState state;
  PaneControls pane = controls();
  if (pane.radioGroup) {
    state.value = GetControlValue(pane.radioGroup);
    // The group's value counts from 1, so 2 picks radios[1]. A value of 0, or one past the last
    // button, leaves choice empty.
    if (state.value >= 1 && static_cast<size_t>(state.value) <= pane.radios.size())
      state.choice = ControlTitle(pane.radios[static_cast<size_t>(state.value - 1)]);
  }
  ControlRef focused = focusedControl();
  // Hidden fields are reported too, with visible false, whereas hidden options are skipped below.
  // Only a field sets the focus label; a focused popup or button leaves hasFocusLabel false.
  for (const FieldControl& field : pane.fields) {
    FieldState fieldState;
    fieldState.label = ControlText(field.label);
    fieldState.visible = IsControlVisible(field.field);
    fieldState.enabled = IsControlEnabled(field.field);
    fieldState.text = ControlText(field.field);
    if (focused == field.field) {
      state.hasFocusLabel = true;
      state.focusLabel = fieldState.label;
    }
    state.fields.push_back(std::move(fieldState));
  }
  for (const OptionControl& option : pane.options) {
    if (!IsControlVisible(option.control)) continue;
    OptionControlState optionState;
    optionState.label = OptionLabel(option);
    optionState.popup = option.popup;
    optionState.enabled = IsControlEnabled(option.control);
    SInt16 value = GetControlValue(option.control);
    if (option.popup) {
      optionState.value = PopupItemText(option.control, value);
      MenuRef menu = GetControlPopupMenuHandle(option.control);
      // Menu items count from 1. A popup without a menu ends the loop at once and lists no
      // disabled items.
      for (int item = 1; menu && item <= CountMenuItems(menu); ++item)
        if (!IsMenuItemEnabled(menu, static_cast<MenuItemIndex>(item)))
          optionState.disabled.push_back(PopupItemText(option.control, item));
    } else {
      // Any value but 0 reads as "on", a check box's mixed state included.
      optionState.value = value ? "on" : "off";
    }
    state.options.push_back(std::move(optionState));
  }
  return state;
}

}  // namespace host
