// DialogTicket.cpp - the dialog and the print-settings ticket: Sync, other panes' entries,
// the Summary and the state of the pane.
#include <algorithm>

#include "CFText.h"
#include "PrintDialog.h"

namespace host {

using cf::CFRef;

// With true the panes take their values from the ticket; with false they write them to it, as
// print() does. Panes that are not shown are left out in both directions.
OSStatus PrintDialog::sync(bool ticketIntoPane) {
  OSStatus first = noErr;
  for (DialogPane& pane : panes_) {
    if (!pane.shown) continue;
    OSStatus status = pane.plugIn.table()->Sync(pane.context, session_.get(), ticketIntoPane);
    // Keeps the first failure but goes on with the other panes: statuses 0, -50, -30 return -50,
    // and all three panes were synced.
    if (first == noErr) first = status;
  }
  // Done after the loop, so that the focus is judged on the fields as all the panes have left
  // them.
  dropHiddenFocus();
  return first;
}

// Returns "" on success, else the problem. Only the ticket changes here: the panes see the entry
// after sync(true). collectJobOptions() reads the entries of every client, so one set here also
// reaches the job.
std::string PrintDialog::setTicketEntry(const std::string& keyText, const std::string& valueText) {
  auto keyString = FromUtf8(keyText);
  auto value = FromUtf8(valueText);
  if (!keyString || !value) return "the key or value is not UTF-8";
  OSStatus status = PMTicketSetCFString(session_.settingsTicket(), CFSTR("printdialog"), keyString.get(),
                                        value.get(), false);
  if (status != noErr) return "the ticket refused the entry (status " + std::to_string(status) + ")";
  return "";
}

std::map<std::string, std::string> PrintDialog::ticketEntries() const {
  std::map<std::string, std::string> entries;
  CFDictionaryRef dict = nullptr;
  // A ticket that cannot be read gives an empty map, the same as a ticket without entries.
  if (PMTicketCopyEntries(session_.settingsTicket(), nullptr, &dict) != noErr || !dict) return entries;
  auto holder = CFRef<CFDictionaryRef>::adopt(dict);
  CFIndex count = CFDictionaryGetCount(dict);
  // Both arrays are filled in the same order, so one index serves a key and its value. The
  // pointers are borrowed from dict, which holder keeps alive until the return.
  std::vector<const void*> keys(static_cast<size_t>(count)), values(static_cast<size_t>(count));
  CFDictionaryGetKeysAndValues(dict, keys.data(), values.data());
  for (CFIndex i = 0; i < count; ++i) {
    auto keyRef = static_cast<CFTypeRef>(keys[static_cast<size_t>(i)]);
    auto valueRef = static_cast<CFTypeRef>(values[static_cast<size_t>(i)]);
    // The casts below hold only for CFStrings, so an entry with a number, array or other type on
    // either side is left out.
    if (CFGetTypeID(keyRef) != CFStringGetTypeID() || CFGetTypeID(valueRef) != CFStringGetTypeID()) continue;
    entries[ToUtf8(static_cast<CFStringRef>(keyRef))] = ToUtf8(static_cast<CFStringRef>(valueRef));
  }
  return entries;
}

std::vector<std::pair<std::string, std::string>> PrintDialog::summary() {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (DialogPane& pane : panes_) {
    if (!pane.shown) continue;
    // Start as null, so that a pane that sets neither is recognised below.
    CFArrayRef titles = nullptr, values = nullptr;
    pane.plugIn.table()->GetSummaryText(pane.context, &titles, &values);
    // Both are adopted before the null test: if a pane returns only one of the arrays, that one is
    // still released.
    auto titlesHolder = CFRef<CFArrayRef>::adopt(titles);
    auto valuesHolder = CFRef<CFArrayRef>::adopt(values);
    if (!titles || !values) continue;
    // Arrays of unequal length are cut to the shorter: 3 titles and 2 values give 2 pairs, with no
    // read past the end.
    CFIndex count = std::min(CFArrayGetCount(titles), CFArrayGetCount(values));
    for (CFIndex i = 0; i < count; ++i) {
      auto title = static_cast<CFTypeRef>(CFArrayGetValueAtIndex(titles, i));
      auto value = static_cast<CFTypeRef>(CFArrayGetValueAtIndex(values, i));
      auto text = [](CFTypeRef ref) {
        // An item that is no string becomes "" and is not dropped, so titles and values stay
        // paired.
        return ref && CFGetTypeID(ref) == CFStringGetTypeID() ? ToUtf8(static_cast<CFStringRef>(ref))
                                                              : std::string();
      };
      pairs.emplace_back(text(title), text(value));
    }
  }
  return pairs;
}

DialogState PrintDialog::state() {
  DialogState state;
  PaneControls pane = controls();
  if (pane.radioGroup) {
    state.value = GetControlValue(pane.radioGroup);
    // A radio group's value counts from 1, with 0 for no choice: value 2 names radios[1]. Outside
    // the range, choice is left as it was constructed.
    if (state.value >= 1 && static_cast<size_t>(state.value) <= pane.radios.size())
      state.choice = ControlTitle(pane.radios[static_cast<size_t>(state.value - 1)]);
  }
  ControlRef focused = focusedControl();
  for (const FieldControl& field : pane.fields) {
    FieldState fieldState;
    fieldState.label = ControlText(field.label);
    fieldState.visible = IsControlVisible(field.field);
    fieldState.enabled = IsControlEnabled(field.field);
    fieldState.text = ControlText(field.field);
    if (focused == field.field) {
      // The flag is kept apart from the label because a focused field may have an empty label.
      state.hasFocusLabel = true;
      state.focusLabel = fieldState.label;
    }
    // The move gives up fieldState's strings, so the focus label has to be copied before it.
    state.fields.push_back(std::move(fieldState));
  }
  return state;
}

}  // namespace host
