// JobSubmitter.h - sending a document to a CUPS queue through libcups (never a command line).
#pragma once

#include <cups/cups.h>

#include <string>
#include <string_view>

#include "ServerConnection.h"

namespace host {

struct PrintJob {
  std::string queue;
  std::string title;
  std::string_view document;  // the bytes to print
  std::string format;         // MIME type, or CUPS_FORMAT_AUTO
  // The panes' entries, borrowed, never a secret one. Each value goes as one name
  // attribute exactly as it stands: braces, quotes, backslashes and commas are text,
  // never option syntax.
  int numOptions = 0;
  cups_option_t* options = nullptr;
  // Options that the host itself makes (copies, page ranges), borrowed; libcups gives
  // them their IPP types.
  int numTypedOptions = 0;
  cups_option_t* typedOptions = nullptr;
  // The IPP job-password (an octetString operation attribute, with
  // job-password-encryption "none"), "" for none.
  std::string jobPassword;
};

// 'SubmitJob()' - Create the job, send the document and close it, over a connection of
// its own whose every wait is bounded by waits. The job ID (> 0), or 0 with a one-line
// reason from the message table; a job that was created and not completed is cancelled
// (the reason says whether that worked).
int SubmitJob(const PrintJob& job, const SubmitWaits& waits, std::string& error);

// Longest value that a name attribute can carry, in bytes.
inline constexpr size_t kMaxNameValueBytes = 255;

}  // namespace host
