// DialogJob.cpp - the dialog's job: copies and pages, the job's options, and printing
// when Print goes through.
#include <cups/cups.h>

#include "CFText.h"
#include "JobOptions.h"
#include "JobPasswordSupport.h"
#include "JobSettings.h"
#include "JobSubmitter.h"
#include "Presets.h"
#include "PrintDialog.h"
#include "PrivateFile.h"
#include "SamplePrinter.h"
#include "SecretEntries.h"

namespace host {
namespace {

// The limit for each document read, not for the job as a whole.
constexpr size_t kMaxDocumentBytes = 512u * 1024 * 1024;

// The last value of name in list, or null.
const std::string* Find(const OptionList& list, const std::string& name) {
  // Goes on to the end of the list, because a later entry overrides an earlier one. The result
  // points into list and is good only while list lives unchanged.
  const std::string* found = nullptr;
  for (const auto& [key, value] : list)
    if (key == name) found = &value;
  return found;
}

// 'QueueRefusesPassword()' - True (with the alert shown and error set) when the queue cannot
// take a job password as long as the PIN: it would have no private way to carry it.
bool QueueRefusesPassword(const std::string& queue, const std::string& password, DialogPresenter& presenter,
                          std::string& error) {
  int supported = QueueJobPasswordLength(queue, error);
  // This test must come before the cast below: -1 as a size_t would be larger than any PIN length,
  // and the job would go through.
  if (supported < 0) return true;
  // A queue that takes 4 characters accepts the PIN "1234"; one that takes 0 or 3 is refused with
  // the alert.
  if (static_cast<size_t>(supported) >= password.size()) return false;
  error = "the queue \"" + queue + "\" takes no job password of " + std::to_string(password.size()) +
          " characters, so the Confidential Print job was not sent";
  presenter.alert("This printer cannot take a Confidential Print job.",
                  "Its queue has no private way to carry the PIN. Choose another Print To option.");
  return true;
}

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Returns the problem as one line, or "" when the text was accepted; setPageRanges() answers the
// same way.
std::string PrintDialog::setCopies(const std::string& text) {
  std::string error;
  if (!ParseCopies(text, copies_, error)) return error;
  return "";
}

std::string PrintDialog::setPageRanges(const std::string& text) {
  std::string error;
  if (!ParsePageRanges(text, pageRanges_, error)) return error;
  return "";
}

bool PrintDialog::loadJobSettings(std::string& error) {
  // Lowest first: the destination's saved options, then -o, then -n.
  OptionList layers = session_.offline() ? OptionList() : session_.destination().savedOptions;
  // Appended after the saved options so that Find(), which takes the last match, prefers -o. With
  // copies=2 saved and -o copies=3, the dialog starts with 3; a -n of 5 then gives 5.
  layers.insert(layers.end(), options_.jobOptions.begin(), options_.jobOptions.end());
  // The layered value is not even parsed when -n was given, so a bad saved "copies" cannot stop a
  // dialog that would not use it.
  if (const std::string* copies = Find(layers, "copies"); copies && !options_.copies) {
    if (std::string problem = setCopies(*copies); !problem.empty()) {
      error = "copies=" + *copies + ": " + problem;
      return false;
    }
  }
  if (options_.copies) copies_ = *options_.copies;
  if (const std::string* pages = Find(layers, "page-ranges")) {
    if (std::string problem = setPageRanges(*pages); !problem.empty()) {
      error = "page-ranges=" + *pages + ": " + problem;
      return false;
    }
  }
  return true;
}

// Builds the list from the lowest layer up: saved options, -o, the ticket's entries, then the
// dialog's own copies and pages. Keep this order in step with loadJobSettings(), or the dialog
// would show one value and send another.
OSStatus PrintDialog::collectJobOptions(CupsOptions& options) {
  if (!session_.offline()) options.setAll(session_.destination().savedOptions);
  options.setAll(options_.jobOptions);
  // Every pane's print-settings entries, whichever client wrote them.
  int count = 0;
  void* raw = nullptr;
  // The call hands over a libcups option array, which is ours to free with cupsFreeOptions() once
  // its entries have been copied.
  OSStatus status = PMSessionCopyJobOptions(session_.get(), nullptr, &count, &raw);
  if (status != noErr) return status;
  auto* entries = static_cast<cups_option_t*>(raw);
  for (int i = 0; i < count; ++i) options.set(entries[i].name, entries[i].value ? entries[i].value : "");
  cupsFreeOptions(count, entries);
  options.set("copies", std::to_string(copies_));
  // An empty pageRanges_ means all pages, so any range from a lower layer has to go first.
  // Otherwise a saved page-ranges=2-3 that was cleared in the dialog would still limit the job.
  options.remove("page-ranges");
  if (!pageRanges_.empty()) options.set("page-ranges", pageRanges_);
  return noErr;
}

PrintResult PrintDialog::print() {
  PrintResult result;
  result.destination = session_.offline() ? session_.printerID() : session_.destination().spelling();
  // Bring the panes' current values into the ticket before anything reads it; the preset, the job
  // options and the ticket file below all depend on it.
  sync(false);
  PMTicketRef ticket = session_.settingsTicket();

  if (!options_.savePresetPath.empty() && !SavePreset(options_.savePresetPath, ticket, result.error)) {
    result.exitStatus = kExitNotSent;
    return result;
  }
  CupsOptions options;
  if (OSStatus status = collectJobOptions(options); status != noErr) {
    result.exitStatus = kExitNotSent;
    result.error = "the ticket's job options could not be read (status " + std::to_string(status) + ")";
    return result;
  }
  // Secrets leave the job options; the PIN of a Confidential job goes as its job password.
  const std::string password = JobPasswordOf(options.count(), options.get());
  *options.countRef() = RemoveSecretOptions(options.count(), options.optionsRef());
  // Taken after the removal, so the result that the caller reports does not carry the secret
  // entries.
  result.options = options.list();
  if (!options_.ticketOutPath.empty() && !WriteTicketFile(options_.ticketOutPath, ticket, result.error)) {
    result.exitStatus = kExitNotSent;
    return result;
  }

  // The documents: the files in order, or our test page.
  std::vector<std::string> contents(options_.documentPaths.size());
  PrintJob job;
  job.queue = session_.destination().name;
  job.numOptions = options.count();
  // The job borrows this array from options, which must therefore stay alive and unchanged until
  // SubmitJob() returns.
  job.options = options.get();
  job.jobPassword = password;
  // contents has a slot for every path from the start, so reading a later file never moves the
  // bytes of an earlier one. One unreadable file stops the whole job before anything is sent.
  for (size_t i = 0; i < options_.documentPaths.size(); ++i) {
    const std::string& path = options_.documentPaths[i];
    if (!ReadSmallFile(path, kMaxDocumentBytes, contents[i], result.error)) {
      result.exitStatus = kExitNotSent;
      return result;
    }
    job.documents.push_back({BaseName(path), contents[i], CUPS_FORMAT_AUTO});
  }
  // With no files given, the test page stands in. This also keeps documents from being empty,
  // which front() on the next line needs.
  if (job.documents.empty()) job.documents.push_back({kTestPageTitle, TestPageDocument(), kTestPageFormat});
  job.title = !options_.title.empty() ? options_.title : job.documents.front().name;

  // Checked only now, so that an offline run still saves the preset, writes the ticket file and
  // reports unreadable documents. Its outcome has an exit status of its own, apart from a failed
  // send.
  if (session_.offline()) {
    result.exitStatus = kExitOffline;
    result.error = "nothing was sent: " + session_.printerID() + " is an offline printer" +
                   (session_.sample() ? " (the built-in sample)" : "") +
                   "; choose a CUPS destination with -d";
    return result;
  }
  // Comes after the offline test because it has to ask a real queue; a job without a PIN skips the
  // question.
  if (!password.empty() && QueueRefusesPassword(job.queue, password, presenter_, result.error)) {
    result.exitStatus = kExitNotSent;
    return result;
  }
  // A job ID of 0 or less means that nothing was queued, and error then holds the reason.
  result.jobID = SubmitJob(job, result.error);
  if (result.jobID <= 0) result.exitStatus = kExitNotSent;
  return result;
}

}  // namespace host
