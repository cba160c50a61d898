// JobSubmitter.h - sending documents to a CUPS queue through libcups (never a command line).
#pragma once

#include <cups/cups.h>

#include <string>
#include <string_view>
#include <vector>

namespace host {

struct JobDocument {
  std::string name;        // the document's name (its file name)
  std::string_view bytes;  // the bytes to print
  std::string format;      // MIME type, or CUPS_FORMAT_AUTO
};

struct PrintJob {
  std::string queue;
  std::string title;
  std::vector<JobDocument> documents;  // one job, these documents in order
  int numOptions = 0;
  cups_option_t* options = nullptr;  // borrowed; never a secret entry
  std::string jobPassword;           // the IPP job-password, "" for none
};

// 'SubmitJob()' - Create the job with its options, send every document (the last one
// closes the job) and return the job ID (> 0), or 0 with a one-line reason; a half-made
// job is cancelled. A job password goes with Create-Job as job-password (octetString)
// with job-password-encryption "none".
int SubmitJob(const PrintJob& job, std::string& error);

}  // namespace host
