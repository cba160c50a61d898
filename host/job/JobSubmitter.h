// JobSubmitter.h - sending documents to a CUPS queue through libcups (never a command line).
//
// host/job/ - everything that talks to CUPS: options, secrets, submission, destinations, the server.
#pragma once

#include <cups/cups.h>

#include <string>
#include <string_view>
#include <vector>

#include "ServerConnection.h"

namespace host {

struct JobDocument {
  std::string name;        // the document's name (its file name), "" for none (standard input)
  std::string_view bytes;  // the bytes to print
  std::string format;      // MIME type, or CUPS_FORMAT_AUTO
};

struct PrintJob {
  std::string queue;
  std::string title;
  std::vector<JobDocument> documents;  // one job, these documents in order
  // The panes' entries, borrowed, never a secret one. Each value goes as one name
  // attribute exactly as it stands: braces, quotes, backslashes and commas are text,
  // never option syntax.
  int numOptions = 0;
  cups_option_t* options = nullptr;
  // The options that the host and the user give in lp's syntax (-o, the destination's
  // saved options, copies, page ranges), borrowed; libcups gives them their IPP types.
  // A name that the panes' entries also have goes with the entry's value only.
  int numTypedOptions = 0;
  cups_option_t* typedOptions = nullptr;
  // The IPP job-password (an octetString operation attribute, with
  // job-password-encryption "none"), "" for none.
  std::string jobPassword;
};

// 'SubmitJob()' - Create the job, send every document (the last one closes the job),
// over a connection of its own whose every wait is bounded by waits. The job ID (> 0), or 0 with a one-line
// reason from the message table; a job that was created and not completed is cancelled
// over a fresh connection (the reason says whether that worked). stop, when given, says
// what ended a wait (None when the server itself failed or refused).
int SubmitJob(const PrintJob& job, const SubmitWaits& waits, std::string& error, WaitStop* stop = nullptr);

// Longest value that a name attribute can carry, in bytes.
inline constexpr size_t kMaxNameValueBytes = 255;

}  // namespace host
