// JobSubmitter.cpp - Create-Job, Send-Document and close through libcups's client API.
#include "JobSubmitter.h"

#include <algorithm>

namespace host {
namespace {

// Send one document of the job; false with error.
bool SendDocument(const PrintJob& job, int jobID, const JobDocument& document, bool last,
                  std::string& error) {
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, job.queue.c_str(), jobID, document.name.c_str(),
                        document.format.c_str(), last ? 1 : 0) != HTTP_STATUS_CONTINUE) {
    error = std::string("the document could not be started: ") + cupsLastErrorString();
    return false;
  }
  // Send in pieces; cupsWriteRequestData takes at most an int's worth at once.
  size_t sent = 0;
  while (sent < document.bytes.size()) {
    size_t piece = std::min<size_t>(document.bytes.size() - sent, 64 * 1024);
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, document.bytes.data() + sent, piece) !=
        HTTP_STATUS_CONTINUE) {
      error = std::string("the document could not be sent: ") + cupsLastErrorString();
      cupsFinishDocument(CUPS_HTTP_DEFAULT, job.queue.c_str());
      return false;
    }
    sent += piece;
  }
  if (cupsFinishDocument(CUPS_HTTP_DEFAULT, job.queue.c_str()) > IPP_STATUS_OK_CONFLICTING) {
    error = std::string("the job was not accepted: ") + cupsLastErrorString();
    return false;
  }
  return true;
}

// 'CreateJob()' - Create-Job with the job's options and, when it has one, its password
// (libcups encodes job-password as an octetString).
int CreateJob(const PrintJob& job) {
  if (job.jobPassword.empty())
    return cupsCreateJob(CUPS_HTTP_DEFAULT, job.queue.c_str(), job.title.c_str(), job.numOptions,
                         job.options);
  cups_option_t* options = nullptr;
  int count = 0;
  for (int i = 0; i < job.numOptions; ++i)
    count = cupsAddOption(job.options[i].name, job.options[i].value, count, &options);
  count = cupsAddOption("job-password", job.jobPassword.c_str(), count, &options);
  count = cupsAddOption("job-password-encryption", "none", count, &options);
  int jobID = cupsCreateJob(CUPS_HTTP_DEFAULT, job.queue.c_str(), job.title.c_str(), count, options);
  cupsFreeOptions(count, options);
  return jobID;
}

}  // namespace

int SubmitJob(const PrintJob& job, std::string& error) {
  if (job.documents.empty()) {
    error = "the job has no document";
    return 0;
  }
  // The server is whatever libcups is pointed at (CUPS_SERVER, client.conf, the default).
  int jobID = CreateJob(job);
  if (jobID <= 0) {
    error = "the queue \"" + job.queue + "\" refused the job: " + cupsLastErrorString();
    return 0;
  }
  for (size_t i = 0; i < job.documents.size(); ++i) {
    if (!SendDocument(job, jobID, job.documents[i], i + 1 == job.documents.size(), error)) {
      cupsCancelJob2(CUPS_HTTP_DEFAULT, job.queue.c_str(), jobID, 0);
      return 0;
    }
  }
  return jobID;
}

}  // namespace host
