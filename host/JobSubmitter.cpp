// JobSubmitter.cpp - Create-Job, Send-Document and close through libcups's client API.
#include "JobSubmitter.h"

#include <algorithm>

namespace host {

namespace {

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
  // The server is whatever libcups is pointed at (CUPS_SERVER, client.conf, the default).
  int jobID = CreateJob(job);
  if (jobID <= 0) {
    error = "the queue \"" + job.queue + "\" refused the job: " + cupsLastErrorString();
    return 0;
  }
  std::string documentName = job.title;
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, job.queue.c_str(), jobID, documentName.c_str(), job.format.c_str(),
                        1) != HTTP_STATUS_CONTINUE) {
    error = std::string("the document could not be started: ") + cupsLastErrorString();
    cupsCancelJob2(CUPS_HTTP_DEFAULT, job.queue.c_str(), jobID, 0);
    return 0;
  }
  // Send in pieces; cupsWriteRequestData takes at most an int's worth at once.
  size_t sent = 0;
  while (sent < job.document.size()) {
    size_t piece = std::min<size_t>(job.document.size() - sent, 64 * 1024);
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, job.document.data() + sent, piece) != HTTP_STATUS_CONTINUE) {
      error = std::string("the document could not be sent: ") + cupsLastErrorString();
      cupsFinishDocument(CUPS_HTTP_DEFAULT, job.queue.c_str());
      cupsCancelJob2(CUPS_HTTP_DEFAULT, job.queue.c_str(), jobID, 0);
      return 0;
    }
    sent += piece;
  }
  if (cupsFinishDocument(CUPS_HTTP_DEFAULT, job.queue.c_str()) > IPP_STATUS_OK_CONFLICTING) {
    error = std::string("the job was not accepted: ") + cupsLastErrorString();
    cupsCancelJob2(CUPS_HTTP_DEFAULT, job.queue.c_str(), jobID, 0);
    return 0;
  }
  return jobID;
}

}  // namespace host
