// DialogTicket.cpp - the dialog and the print-settings ticket: Sync, other panes' entries,
// the Summary, the state of the pane, and printing when Print goes through.
#include <algorithm>

#include "CFText.h"
#include "JobPasswordSupport.h"
#include "JobSubmitter.h"
#include "Presets.h"
#include "PrintDialog.h"
#include "PrivateFile.h"
#include "SamplePrinter.h"
#include "SecretEntries.h"
#include "UserMessages.h"

namespace host {

using cf::CFRef;

namespace {

constexpr size_t kMaxDocumentBytes = 512u * 1024 * 1024;

// 'QueueRefusesPassword()' - True (with the alert shown and error set) when the queue cannot
// take a job password as long as the PIN: it would have no private way to carry it.
bool QueueRefusesPassword(const std::string& queue, const std::string& password, const SubmitWaits& waits,
                          DialogPresenter& presenter, std::string& error) {
  int supported = QueueJobPasswordLength(queue, waits, error);
  if (supported < 0) return true;
  if (static_cast<size_t>(supported) >= password.size()) return false;
  error = "the queue \"" + queue + "\" takes no job password of " + std::to_string(password.size()) +
          " characters, so the Confidential Print job was not sent";
  presenter.alert("This printer cannot take a Confidential Print job.",
                  "Its queue has no private way to carry the PIN. Choose another Print To option.");
  return true;
}

}  // namespace

OSStatus PrintDialog::sync(bool ticketIntoPane) {
  OSStatus first = noErr;
  for (DialogPane& pane : panes_) {
    if (!pane.shown) continue;
    OSStatus status = pane.plugIn.table()->Sync(pane.context, session_.get(), ticketIntoPane);
    if (first == noErr) first = status;
  }
  dropHiddenFocus();
  return first;
}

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
  if (PMTicketCopyEntries(session_.settingsTicket(), nullptr, &dict) != noErr || !dict) return entries;
  auto holder = CFRef<CFDictionaryRef>::adopt(dict);
  CFIndex count = CFDictionaryGetCount(dict);
  std::vector<const void*> keys(static_cast<size_t>(count)), values(static_cast<size_t>(count));
  CFDictionaryGetKeysAndValues(dict, keys.data(), values.data());
  for (CFIndex i = 0; i < count; ++i) {
    auto keyRef = static_cast<CFTypeRef>(keys[static_cast<size_t>(i)]);
    auto valueRef = static_cast<CFTypeRef>(values[static_cast<size_t>(i)]);
    if (CFGetTypeID(keyRef) != CFStringGetTypeID() || CFGetTypeID(valueRef) != CFStringGetTypeID()) continue;
    entries[ToUtf8(static_cast<CFStringRef>(keyRef))] = ToUtf8(static_cast<CFStringRef>(valueRef));
  }
  return entries;
}

std::vector<std::pair<std::string, std::string>> PrintDialog::summary() {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (DialogPane& pane : panes_) {
    if (!pane.shown) continue;
    CFArrayRef titles = nullptr, values = nullptr;
    pane.plugIn.table()->GetSummaryText(pane.context, &titles, &values);
    auto titlesHolder = CFRef<CFArrayRef>::adopt(titles);
    auto valuesHolder = CFRef<CFArrayRef>::adopt(values);
    if (!titles || !values) continue;
    CFIndex count = std::min(CFArrayGetCount(titles), CFArrayGetCount(values));
    for (CFIndex i = 0; i < count; ++i) {
      auto title = static_cast<CFTypeRef>(CFArrayGetValueAtIndex(titles, i));
      auto value = static_cast<CFTypeRef>(CFArrayGetValueAtIndex(values, i));
      auto text = [](CFTypeRef ref) {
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
      state.hasFocusLabel = true;
      state.focusLabel = fieldState.label;
    }
    state.fields.push_back(std::move(fieldState));
  }
  return state;
}

PrintResult PrintDialog::print(const std::function<bool()>& cancelRequested) {
  PrintResult result;
  result.destination = session_.offline() ? session_.printerID() : options_.printerQueue;
  // What the panes could not write into the ticket would be missing from the job.
  if (OSStatus synced = sync(false); synced != noErr) {
    result.exitStatus = kExitNotSent;
    result.error = Describe(Failure::SettingsNotSaved, {DescribeStatus(synced)});
    return result;
  }
  PMTicketRef ticket = session_.settingsTicket();

  if (!options_.savePresetPath.empty() && !SavePreset(options_.savePresetPath, ticket, result.error)) {
    result.exitStatus = kExitNotSent;
    return result;
  }

  int numOptions = 0;
  void* rawOptions = nullptr;
  OSStatus status = PMSessionCopyJobOptions(session_.get(), CFSTR("JobRouting"), &numOptions, &rawOptions);
  auto* options = static_cast<cups_option_t*>(rawOptions);
  if (status != noErr) {
    result.exitStatus = kExitNotSent;
    result.error = Describe(Failure::JobOptionsUnreadable, {DescribeStatus(status)});
    return result;
  }
  // Secrets leave the job options; the PIN of a Confidential job goes as its job password.
  const std::string password = JobPasswordOf(numOptions, options);
  numOptions = RemoveSecretOptions(numOptions, &options);
  for (int i = 0; i < numOptions; ++i)
    result.options.emplace_back(options[i].name, options[i].value ? options[i].value : "");

  if (!options_.ticketOutPath.empty() && !WriteTicketFile(options_.ticketOutPath, ticket, result.error)) {
    result.exitStatus = kExitNotSent;
  } else if (!session_.offline()) {
    std::string fileBytes;
    PrintJob job;
    job.queue = options_.printerQueue;
    job.numOptions = numOptions;
    job.options = options;
    job.jobPassword = password;
    if (options_.documentPath.empty()) {
      job.title = kTestPageTitle;
      job.document = TestPageDocument();
      job.format = kTestPageFormat;
    } else if (ReadSmallFile(options_.documentPath, kMaxDocumentBytes, fileBytes, result.error)) {
      size_t slash = options_.documentPath.find_last_of('/');
      job.title =
          slash == std::string::npos ? options_.documentPath : options_.documentPath.substr(slash + 1);
      job.document = fileBytes;
      job.format = CUPS_FORMAT_AUTO;
    } else {
      result.exitStatus = kExitNotSent;
    }
    SubmitWaits waits;
    waits.cancelRequested = cancelRequested;
    if (result.exitStatus == kExitPrinted && !password.empty() &&
        QueueRefusesPassword(job.queue, password, waits, presenter_, result.error))
      result.exitStatus = kExitNotSent;
    if (result.exitStatus == kExitPrinted) {
      result.jobID = SubmitJob(job, waits, result.error);
      if (result.jobID <= 0) result.exitStatus = kExitNotSent;
    }
  }
  cupsFreeOptions(numOptions, options);
  return result;
}

}  // namespace host
