// JobSubmitter.h - sending a document to a CUPS queue through libcups (never a command line).
#pragma once

#include <cups/cups.h>

#include <string>
#include <string_view>

namespace host {

struct PrintJob {
  std::string queue;
  std::string title;
  std::string_view document;  // the bytes to print
  std::string format;         // MIME type, or CUPS_FORMAT_AUTO
  int numOptions = 0;
  cups_option_t* options = nullptr;  // borrowed; never a secret entry
  std::string jobPassword;           // the IPP job-password, "" for none
};

// 'SubmitJob()' - Create the job with its options, send the document and close it.
// A job password goes with Create-Job as job-password (octetString) with
// job-password-encryption "none". The job ID (> 0), or 0 with a one-line reason; a
// half-made job is cancelled.
int SubmitJob(const PrintJob& job, std::string& error);

}  // namespace host
