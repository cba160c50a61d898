// DialogJob.cpp - the dialog's job: copies and pages, the job's options, and printing
// when Print goes through.
#include <cups/cups.h>

#include <algorithm>

#include "CFText.h"
#include "DialogControls.h"
#include "HeldJobShape.h"
#include "HoldingQueue.h"
#include "HostText.h"
#include "JobBuilder.h"
#include "JobOptions.h"
#include "JobPasswordSupport.h"
#include "JobSettings.h"
#include "JobSubmitter.h"
#include "PDFConversion.h"
#include "PINSealing.h"
#include "Presets.h"
#include "PrintDialog.h"
#include "PrinterOutput.h"
#include "PrivateFile.h"
#include "RoutingChoices.h"
#include "RoutingNames.h"
#include "SamplePrinter.h"
#include "SecretEntries.h"
#include "StandardInput.h"
#include "UserMessages.h"
#include "WireSecurity.h"

namespace host {
namespace {

// The documents of one job are held in memory: at most this many bytes in all.
constexpr size_t kMaxDocumentBytes = 512u * 1024 * 1024;
// The job's name when its first document comes from standard input (which has no
// document name), as lp names it.
constexpr const char* kStandardInputTitle = "(stdin)";

// The last value of name in list, or null.
const std::string* Find(const OptionList& list, const std::string& name) {
  const std::string* found = nullptr;
  for (const auto& [key, value] : list)
    if (key == name) found = &value;
  return found;
}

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

// 'JobHasCoverPages()' - True when the job's options ask for cover pages (an entry of the
// name wins over the typed option, as it does when the job is sent).
bool JobHasCoverPages(const JobOptionSet& job) {
  const std::string name(routing::kJobSheetsOption);
  const char* sheets = cupsGetOption(name.c_str(), job.entries.count(), job.entries.get());
  if (!sheets) sheets = cupsGetOption(name.c_str(), job.typed.count(), job.typed.get());
  return sheets && routing::HasCoverPages(sheets);
}

// 'HeldJobRefused()' - True (with the alert shown and error set) when a held job is not
// one document without cover pages: cupsd filters each document and each cover page apart,
// so each would become a held job of its own at the printer.
bool HeldJobRefused(const JobOptionSet& job, size_t documents, DialogPresenter& presenter,
                    std::string& error) {
  switch (routing::CheckHeldJob(static_cast<int>(documents), JobHasCoverPages(job))) {
    case routing::HeldJobProblem::None:
    case routing::HeldJobProblem::UnknownDocuments:  // the documents are here: never unknown
      break;
    case routing::HeldJobProblem::CoverPages:
      error =
          "a held job cannot have cover pages: cupsd filters each cover page (job-sheets) as a "
          "document of its own, so each would become a held job at the printer; choose no cover "
          "pages; nothing was sent";
      presenter.alert("A held job cannot have cover pages.",
                      "Print it without cover pages, or choose Printer.");
      return true;
    case routing::HeldJobProblem::SeveralDocuments:
      error = "a held job takes one document: cupsd filters each document apart, so the " +
              std::to_string(documents) + " documents would become " + std::to_string(documents) +
              " held jobs at the printer; print them one at a time; nothing was sent";
      presenter.alert("A held job takes one document.",
                      "Print the documents one at a time, or choose Printer to print them at once.");
      return true;
  }
  return false;
}

// 'QueueRefusesRouting()' - True (with the alert shown and error set) when the job's routing
// cannot be kept by the queue: a PrintTo that is no routing choice, or a held choice on a
// queue whose PPD does not run the maker's filter (the printer would print it at once), or
// a held job of several documents or with cover pages (each would become a held job of its
// own).
bool QueueRefusesRouting(const std::string& queue, const JobOptionSet& job, size_t documents, void* ppd,
                         DialogPresenter& presenter, std::string& error) {
  const routing::RoutingChoice* choice = routing::JobRoutingChoice(job.printTo, !job.jobPassword.empty());
  if (!choice) {
    error = "PrintTo \"" + job.printTo + "\" is no routing choice (" + std::string(ROUTING_PRINTTO_PRINTER) +
            ", " + ROUTING_PRINTTO_CONF + ", " + ROUTING_PRINTTO_REPEAT + ", " + ROUTING_PRINTTO_RESERVE +
            " or " + ROUTING_PRINTTO_VERIFY + "); nothing was sent";
    return true;
  }
  if (!choice->needsUserName) return false;
  if (HeldJobRefused(job, documents, presenter, error)) return true;
  if (routing::RunsRoutingFilter(static_cast<ppd_file_t*>(ppd))) return false;
  error = "the queue \"" + queue + "\" does not run " + std::string(routing::kFilterProgram) +
          ", so it cannot hold the " + std::string(choice->title) + " job; nothing was sent";
  presenter.alert(
      "This printer cannot hold jobs.",
      "Its queue does not run the printer's own filter, so a held job would print at once. Choose "
      "Printer, or a queue set up with the printer's PPD.");
  return true;
}

// An edit field's text (a bad value typed stays in its own field until it is mended).
void SetFieldText(ControlRef field, const std::string& text) {
  auto string = FromUtf8(text);
  CFStringRef value = string.get();
  if (field && value)
    SetControlData(field, kControlNoPart, kControlEditTextCFStringTag, sizeof value, &value);
}

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// 'ReadFieldText()' - An edit field's text; false when it could not be read for want of
// memory (a missing field reads as "").
bool ReadFieldText(ControlRef field, std::string& text) {
  text.clear();
  if (!field) return true;
  CFStringRef value = nullptr;
  OSStatus status =
      GetControlData(field, kControlNoPart, kControlEditTextCFStringTag, sizeof value, &value, nullptr);
  if (status == memFullErr) return false;
  if (status != noErr || !value) return true;
  auto holder = cf::CFRef<CFStringRef>::adopt(value);
  text = ToUtf8(value);
  return !text.empty() || CFStringGetLength(value) == 0;
}

}  // namespace

std::string PrintDialog::setCopies(const std::string& text) {
  std::string error;
  if (!ParseCopies(text, copies_, error)) return error;
  SetFieldText(copiesField_, std::to_string(copies_));
  return "";
}

std::string PrintDialog::setPageRanges(const std::string& text) {
  std::string error;
  if (!ParsePageRanges(text, pageRanges_, error)) return error;
  SetFieldText(pagesField_, pageRanges_);
  return "";
}

void PrintDialog::showJobSettings() {
  SetFieldText(copiesField_, std::to_string(copies_));
  SetFieldText(pagesField_, pageRanges_);
  if (auto title = FromUtf8(printerName()); printerButton_ && title)
    SetControlTitleWithCFString(printerButton_, title.get());
}

bool PrintDialog::commitJobFields() {
  std::string copiesText, pagesText;
  bool read = ReadFieldText(copiesField_, copiesText) && ReadFieldText(pagesField_, pagesText);
  for (ControlRef field : {copiesField_, pagesField_}) {
    if (!field) continue;
    // A field that could not be read for want of memory is no bad value of the user's.
    std::string error = !read                   ? Describe(Failure::OutOfMemory)
                        : field == copiesField_ ? setCopies(copiesText)
                                                : setPageRanges(pagesText);
    if (error.empty()) continue;
    if (window_) SetKeyboardFocus(window_, field, kControlEditTextPart);
    ring_.keepOnly({});
    presenter_.alert(error, "");
    return false;
  }
  return true;
}

bool PrintDialog::takePrinterMenuRequest() {
  bool requested = printerMenuRequested_;
  printerMenuRequested_ = false;
  return requested;
}

namespace {

// 'WritePostScriptFile()' - The job's one document, which must be PostScript, into path
// (mode 0600).
bool WritePostScriptFile(const PrintJob& job, const std::string& path, std::string& error) {
  if (job.documents.size() != 1) {
    error = "a PostScript file holds one document; this job has " + std::to_string(job.documents.size());
    return false;
  }
  std::string_view bytes = job.documents.front().bytes;
  if (bytes.rfind("%!", 0) != 0) {
    error = "the document is not PostScript: it cannot be written as a PostScript file";
    return false;
  }
  return WritePrivateFile(path, bytes, error);
}

// 'WritePDFFile()' - The job's one document as a PDF into path (mode 0600): a PDF as it
// is, PostScript made into PDF (which waits may end; nothing is written then).
bool WritePDFFile(const PrintJob& job, const std::string& path, PDFConversionWaits& waits,
                  std::string& error) {
  if (job.documents.size() != 1) {
    error = "a PDF file holds one document; this job has " + std::to_string(job.documents.size());
    return false;
  }
  std::string_view bytes = job.documents.front().bytes;
  if (bytes.starts_with("%PDF-")) return WritePrivateFile(path, bytes, error);
  if (!bytes.starts_with("%!")) {
    error = "the document is neither PDF nor PostScript: it cannot be written as a PDF file";
    return false;
  }
  std::string pdf;
  return ConvertPostScriptToPDF(bytes, PDFConversionLimits(), pdf, error, &waits) &&
         WritePrivateFile(path, pdf, error);
}

}  // namespace

std::string PrintDialog::setOutputFile(const std::string& path, OutputFormat format) {
  std::string error;
  if (!path.empty() && path.front() != '/') return "the file must be given by its full path (/...)";
  if (!path.empty() && !CheckReplaceableTarget(path, error)) return error;
  if (!path.empty() && format == OutputFormat::PrinterStream && !PrinterOutputAvailable())
    return "the maker's filter program " + FilterProgramPath() + " is not there";
  if (!path.empty() && format == OutputFormat::PDF && !PDFConversionAvailable())
    return "Ghostscript (" + GhostscriptPath() + "), which makes the PDF, is not there";
  outputPath_ = path;
  outputFormat_ = format;
  return "";
}

bool PrintDialog::previewSource(std::string& path, std::string& bytes, std::string& error) const {
  path.clear();
  bytes.clear();
  if (options_.documentPaths.empty() && documentSource_) {
    error = "the application's document comes at Print: it cannot be shown before";
    return false;
  }
  if (options_.documentPaths.empty()) {
    bytes = TestPageDocument();
    return true;
  }
  if (options_.documentPaths.front() == "-") {
    error = "the document comes on standard input at Print: it cannot be shown before";
    return false;
  }
  path = options_.documentPaths.front();
  return true;
}

std::string PrintDialog::setJobSetting(const std::string& attribute, const std::string& value) {
  return jobSettings_.set(attribute, value);
}

std::vector<std::pair<std::string, std::string>> PrintDialog::jobSettingsSummary() const {
  auto pairs = jobSettings_.summary();
  if (!outputPath_.empty())
    pairs.emplace_back(HostText("Print to File"),
                       outputPath_ + " (" +
                           HostText(outputFormat_ == OutputFormat::PostScript ? "PostScript"
                                    : outputFormat_ == OutputFormat::PDF      ? "PDF"
                                                                              : "the printer's own stream") +
                           ")");
  return pairs;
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
  jobSettings_.takeOptions(layers);
  if (const std::string* pages = Find(layers, "page-ranges")) {
    if (std::string problem = setPageRanges(*pages); !problem.empty()) {
      error = "page-ranges=" + *pages + ": " + problem;
      return false;
    }
  }
  return true;
}

OSStatus PrintDialog::collectJobOptions(JobOptionSet& job) {
  JobOptionLayers layers;
  // A saved job password is no PIN: only the command line's or the pane's is.
  if (!session_.offline())
    for (const auto& option : session_.destination().savedOptions)
      if (option.first != routing::kJobPasswordOption) layers.saved.push_back(option);
  layers.typed = options_.jobOptions;
  // Every pane's print-settings entries, whichever client wrote them: text as typed.
  int count = 0;
  void* raw = nullptr;
  OSStatus status = PMSessionCopyJobOptions(session_.get(), nullptr, &count, &raw);
  if (status != noErr) return status;
  auto* list = static_cast<cups_option_t*>(raw);
  for (int i = 0; i < count; ++i)
    layers.entries.emplace_back(list[i].name, list[i].value ? list[i].value : "");
  cupsFreeOptions(count, list);
  // A PPD entry that only repeats what an lp option of the job gives goes as lp sends it.
  std::erase_if(layers.entries, [this](const std::pair<std::string, std::string>& entry) {
    auto derived = derivedEntries_.find(entry.first);
    return derived != derivedEntries_.end() && derived->second == entry.second;
  });
  layers.copies = copies_;
  layers.pageRanges = pageRanges_;
  layers.settings = jobSettings_.options();
  BuildJobOptions(layers, job);
  return noErr;
}

bool PrintDialog::sealJobPassword(PrintJob& job, const std::string& pin, bool remote,
                                  const SubmitWaits& waits, std::string& notice, std::string& error) {
  // The seal key from the PPD that opened the dialog when the server is on this computer;
  // from the other computer, the PPD again over the job's encrypted connection.
  std::string sealKey = remote ? "" : SealKeyOfPPD(PMSessionGetPPD(session_.get()));
  if (remote && !FetchQueueSealKey(job.queue, waits, sealKey, error)) return false;
  SealedPassword password;
  if (!SealJobPassword(pin, sealKey, job.queue, password, error)) return false;
  job.jobPassword = password.jobPassword;
  if (!password.sealed) {
    notice = UnsealedNotice(job.queue);
    presenter_.notice(notice);
  }
  return true;
}

PrintResult PrintDialog::print(const std::function<bool()>& cancelRequested, int terminalFd) {
  PrintResult result;
  result.destination = session_.offline() ? session_.printerID() : session_.destination().spelling();
  result.queue = session_.offline() ? session_.printerID() : session_.destination().name;
  result.silent = options_.silent;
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
  // The job's options with the secret apart: the PIN of a Confidential job goes only as
  // its job password.
  JobOptionSet built;
  if (OSStatus status = collectJobOptions(built); status != noErr) {
    result.exitStatus = kExitNotSent;
    result.error = Describe(Failure::JobOptionsUnreadable, {DescribeStatus(status)});
    return result;
  }
  CupsOptions &typed = built.typed, &entries = built.entries;
  const std::string& password = built.jobPassword;
  result.options = typed.list();
  for (const auto& entry : entries.list()) result.options.push_back(entry);
  if (!options_.ticketOutPath.empty() && !WriteTicketFile(options_.ticketOutPath, ticket, result.error)) {
    result.exitStatus = kExitNotSent;
    return result;
  }

  // The documents: the files in order, the one handed over, or our test page.
  std::vector<std::string> contents(options_.documentPaths.size());
  std::string handedOver;
  if (documentSource_ && !documentSource_(result, handedOver, result.error)) {
    result.exitStatus = kExitNotSent;
    return result;
  }
  PrintJob job;
  job.queue = session_.destination().name;
  job.numOptions = entries.count();
  job.options = entries.get();
  job.numTypedOptions = typed.count();
  job.typedOptions = typed.get();
  job.jobPassword = password;
  size_t heldBytes = 0;
  for (size_t i = 0; i < options_.documentPaths.size(); ++i) {
    const std::string& path = options_.documentPaths[i];
    if (path == "-" ? !ReadStandardInput(kMaxDocumentBytes - heldBytes, contents[i], result.error)
                    : !ReadSmallFile(path, kMaxDocumentBytes - heldBytes, contents[i], result.error)) {
      result.exitStatus = kExitNotSent;
      return result;
    }
    heldBytes += contents[i].size();
    job.documents.push_back({path == "-" ? "" : BaseName(path), contents[i], CUPS_FORMAT_AUTO});
  }
  if (documentSource_)
    job.documents.push_back(
        {options_.title.empty() ? "document" : options_.title, handedOver, CUPS_FORMAT_AUTO});
  result.documents = static_cast<int>(std::max<size_t>(job.documents.size(), 1));
  if (job.documents.empty()) job.documents.push_back({kTestPageTitle, TestPageDocument(), kTestPageFormat});
  job.title = !options_.title.empty()               ? options_.title
              : !job.documents.front().name.empty() ? job.documents.front().name
                                                    : kStandardInputTitle;

  // Print to a file (--output): the job as the printer would receive it, or its PostScript
  // document, into the file; nothing is sent.
  if (!outputPath_.empty()) {
    // The printer's stream is what cupsd would send: a held job that it would refuse is
    // refused here too.
    const routing::RoutingChoice* choice = routing::JobRoutingChoice(built.printTo, !password.empty());
    if (outputFormat_ == OutputFormat::PrinterStream && choice && choice->needsUserName &&
        HeldJobRefused(built, job.documents.size(), presenter_, result.error)) {
      result.exitStatus = kExitNotSent;
      return result;
    }
    PrinterDescription printer{session_.offline() ? session_.ppdPath() : "", job.queue};
    // Making a PDF may take long: Cancel and the signals end it as they end a send.
    PDFConversionWaits conversion;
    conversion.cancelRequested = cancelRequested;
    conversion.watchSignals = true;
    bool written = outputFormat_ == OutputFormat::PostScript
                       ? WritePostScriptFile(job, outputPath_, result.error)
                   : outputFormat_ == OutputFormat::PDF
                       ? WritePDFFile(job, outputPath_, conversion, result.error)
                       : WritePrinterOutput(job, printer, outputPath_, result.notice, result.error);
    if (!result.notice.empty()) presenter_.notice(result.notice);
    if (!written) {
      result.exitStatus = conversion.stop == ConversionStop::Signal ? kExitCancelled : kExitNotSent;
      return result;
    }
    result.written = outputPath_;
    return result;
  }
  if (session_.offline()) {
    result.exitStatus = kExitOffline;
    result.error = "nothing was sent: " + session_.printerID() + " is an offline printer" +
                   (session_.sample() ? " (the built-in sample)" : "") +
                   "; choose a CUPS destination with -d";
    return result;
  }
  SubmitWaits waits;
  waits.cancelRequested = cancelRequested;
  waits.terminalFd = terminalFd;
  // A PIN goes to a server on another computer only over TLS, on every connection of the job.
  JobEncryption encryption(!password.empty(), waits);
  if (!encryption.ok()) {
    result.exitStatus = kExitNotSent;
    result.error = encryption.error();
    return result;
  }
  if (QueueRefusesRouting(job.queue, built, job.documents.size(), PMSessionGetPPD(session_.get()), presenter_,
                          result.error)) {
    result.exitStatus = kExitNotSent;
    return result;
  }
  if (!password.empty() && QueueRefusesPassword(job.queue, password, waits, presenter_, result.error)) {
    result.exitStatus = kExitNotSent;
    return result;
  }
  if (!password.empty() &&
      !sealJobPassword(job, password, encryption.required(), waits, result.notice, result.error)) {
    result.exitStatus = kExitNotSent;
    return result;
  }
  WaitStop stop = WaitStop::None;
  result.jobID = SubmitJob(job, waits, result.error, &stop);
  // The session ended under the wait (a signal, the terminal gone): that is Cancel.
  if (result.jobID <= 0)
    result.exitStatus =
        stop == WaitStop::Signal || stop == WaitStop::TerminalLost ? kExitCancelled : kExitNotSent;
  return result;
}

}  // namespace host
