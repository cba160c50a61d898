// DialogJob.cpp - the dialog's job: copies and pages, the job's options, and printing
// when Print goes through.
#include <cups/cups.h>

#include "CFText.h"
#include "JobOptions.h"
#include "JobSettings.h"
#include "JobSubmitter.h"
#include "Presets.h"
#include "PrintDialog.h"
#include "PrivateFile.h"
#include "SamplePrinter.h"

namespace host {
namespace {

constexpr size_t kMaxDocumentBytes = 512u * 1024 * 1024;

// The last value of name in list, or null.
const std::string* Find(const OptionList& list, const std::string& name) {
  const std::string* found = nullptr;
  for (const auto& [key, value] : list)
    if (key == name) found = &value;
  return found;
}

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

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
  layers.insert(layers.end(), options_.jobOptions.begin(), options_.jobOptions.end());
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

void PrintDialog::collectJobOptions(CupsOptions& options) {
  if (!session_.offline()) options.setAll(session_.destination().savedOptions);
  options.setAll(options_.jobOptions);
  // Every pane's print-settings entries, whichever client wrote them.
  int count = 0;
  void* raw = nullptr;
  if (PMSessionCopyJobOptions(session_.get(), nullptr, &count, &raw) == noErr) {
    auto* entries = static_cast<cups_option_t*>(raw);
    for (int i = 0; i < count; ++i) options.set(entries[i].name, entries[i].value ? entries[i].value : "");
    cupsFreeOptions(count, entries);
  }
  options.set("copies", std::to_string(copies_));
  options.remove("page-ranges");
  if (!pageRanges_.empty()) options.set("page-ranges", pageRanges_);
}

PrintResult PrintDialog::print() {
  PrintResult result;
  result.destination = session_.offline() ? session_.printerID() : session_.destination().spelling();
  sync(false);
  PMTicketRef ticket = session_.settingsTicket();

  if (!options_.savePresetPath.empty() && !SavePreset(options_.savePresetPath, ticket, result.error)) {
    result.exitStatus = kExitNotSent;
    return result;
  }
  CupsOptions options;
  collectJobOptions(options);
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
  job.options = options.get();
  for (size_t i = 0; i < options_.documentPaths.size(); ++i) {
    const std::string& path = options_.documentPaths[i];
    if (!ReadSmallFile(path, kMaxDocumentBytes, contents[i], result.error)) {
      result.exitStatus = kExitNotSent;
      return result;
    }
    job.documents.push_back({BaseName(path), contents[i], CUPS_FORMAT_AUTO});
  }
  if (job.documents.empty()) job.documents.push_back({kTestPageTitle, TestPageDocument(), kTestPageFormat});
  job.title = !options_.title.empty() ? options_.title : job.documents.front().name;

  if (session_.offline()) {
    result.exitStatus = kExitOffline;
    result.error = "nothing was sent: " + session_.printerID() + " is an offline printer" +
                   (session_.sample() ? " (the built-in sample)" : "") +
                   "; choose a CUPS destination with -d";
    return result;
  }
  result.jobID = SubmitJob(job, result.error);
  if (result.jobID <= 0) result.exitStatus = kExitNotSent;
  return result;
}

}  // namespace host
