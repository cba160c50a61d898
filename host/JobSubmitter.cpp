// JobSubmitter.cpp - Create-Job, Send-Document and, when that fails, Cancel-Job, with
// every wait for the server bounded and open to the user's Cancel.
#include "JobSubmitter.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "ServerName.h"
#include "UserMessages.h"

namespace host {
namespace {

using Clock = std::chrono::steady_clock;

// How often libcups comes back to us while it waits.
constexpr double kTickSeconds = 0.2;
// How long a Cancel-Job after a failure may take.
constexpr double kCancelSeconds = 5.0;
constexpr size_t kPieceBytes = 64 * 1024;

struct HttpCloser {
  void operator()(http_t* http) const { httpClose(http); }
};
struct IppDeleter {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Http = std::unique_ptr<http_t, HttpCloser>;
using Ipp = std::unique_ptr<ipp_t, IppDeleter>;

// One connection's waiting: the silence limit, the user's Cancel, and why it ended.
struct Wait {
  double silenceSeconds;
  const std::function<bool()>* cancelRequested;
  Clock::time_point lastProgress = Clock::now();
  bool cancelled = false;
  bool timedOut = false;

  void progressed() { lastProgress = Clock::now(); }
  bool stopped() const { return cancelled || timedOut; }
};

// 'KeepWaiting()' - libcups's timeout callback: 1 goes on waiting, 0 gives up.
int KeepWaiting(http_t*, void* data) {
  auto* wait = static_cast<Wait*>(data);
  if (wait->cancelRequested && *wait->cancelRequested && (*wait->cancelRequested)()) {
    wait->cancelled = true;
    return 0;
  }
  std::chrono::duration<double> silent = Clock::now() - wait->lastProgress;
  if (silent.count() >= wait->silenceSeconds) {
    wait->timedOut = true;
    return 0;
  }
  return 1;
}

// 'Connect()' - A connection to the server libcups is pointed at, waits bounded by wait.
Http Connect(Wait& wait) {
  int cancel = 0;
  Http http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                         static_cast<int>(wait.silenceSeconds * 1000), &cancel));
  if (http) httpSetTimeout(http.get(), kTickSeconds, KeepWaiting, &wait);
  return http;
}

std::string PrinterURI(const std::string& queue) {
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                   "/printers/%s", queue.c_str());
  return uri;
}

// 'CreateJobRequest()' - The Create-Job request: the panes' entries as name attributes
// made here, value for value, and the host's own options encoded by libcups.
Ipp CreateJobRequest(const PrintJob& job) {
  Ipp request(ippNewRequest(IPP_OP_CREATE_JOB));
  ipp_t* ipp = request.get();
  std::string uri = PrinterURI(job.queue);
  ippAddString(ipp, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
  ippAddString(ipp, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ippAddString(ipp, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, job.title.c_str());
  if (!job.jobPassword.empty()) {
    ippAddOctetString(ipp, IPP_TAG_OPERATION, "job-password", job.jobPassword.data(),
                      static_cast<int>(job.jobPassword.size()));
    ippAddString(ipp, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "job-password-encryption", nullptr, "none");
  }
  if (job.numTypedOptions > 0) cupsEncodeOptions2(ipp, job.numTypedOptions, job.typedOptions, IPP_TAG_JOB);
  for (int i = 0; i < job.numOptions; ++i)
    ippAddString(ipp, IPP_TAG_JOB, IPP_TAG_NAME, job.options[i].name, nullptr,
                 job.options[i].value ? job.options[i].value : "");
  return request;
}

// 'ServerReason()' - What the server (or the connection) said about the last request.
std::string ServerReason() {
  const char* text = cupsLastErrorString();
  if (cupsLastError() <= IPP_STATUS_OK_CONFLICTING || !text || !*text) return "no reason given";
  return text;
}

// 'CancelCreatedJob()' - Cancel-Job over a fresh connection (the old one may be stuck in
// a request); true when the server confirmed it.
bool CancelCreatedJob(const std::string& queue, int jobID) {
  Wait wait{kCancelSeconds, nullptr};
  Http http = Connect(wait);
  return http && cupsCancelJob2(http.get(), queue.c_str(), jobID, 0) <= IPP_STATUS_OK_CONFLICTING;
}

// 'WaitFailure()' - The message for a wait that the user or the silence limit ended.
std::string WaitFailure(const Wait& wait) {
  return wait.cancelled ? Describe(Failure::SendingCancelled)
                        : Describe(Failure::ServerStopped, {ServerName()});
}

// 'SendDocument()' - Send-Document with the bytes; "" or the reason it failed.
std::string SendDocument(http_t* http, Wait& wait, const PrintJob& job, int jobID) {
  wait.progressed();
  // libcups may report a wait that we ended as success: the wait's own flags decide.
  if (cupsStartDocument(http, job.queue.c_str(), jobID, job.title.c_str(), job.format.c_str(), 1) !=
          HTTP_STATUS_CONTINUE ||
      wait.stopped())
    return wait.stopped() ? WaitFailure(wait) : Describe(Failure::JobNotStarted, {job.queue, ServerReason()});
  // In pieces: cupsWriteRequestData takes at most an int's worth at once, and each piece
  // that the server takes counts as progress.
  for (size_t sent = 0; sent < job.document.size();) {
    size_t piece = std::min(job.document.size() - sent, kPieceBytes);
    wait.progressed();
    if (cupsWriteRequestData(http, job.document.data() + sent, piece) != HTTP_STATUS_CONTINUE ||
        wait.stopped()) {
      cupsFinishDocument(http, job.queue.c_str());
      return wait.stopped() ? WaitFailure(wait)
                            : Describe(Failure::JobNotStarted, {job.queue, ServerReason()});
    }
    sent += piece;
  }
  wait.progressed();
  if (cupsFinishDocument(http, job.queue.c_str()) > IPP_STATUS_OK_CONFLICTING || wait.stopped())
    return wait.stopped() ? WaitFailure(wait)
                          : Describe(Failure::JobNotAccepted, {job.queue, ServerReason()});
  return "";
}

}  // namespace

int SubmitJob(const PrintJob& job, const SubmitWaits& waits, std::string& error) {
  for (int i = 0; i < job.numOptions; ++i) {
    if (job.options[i].value && std::string_view(job.options[i].value).size() > kMaxNameValueBytes) {
      error = Describe(Failure::ValueTooLong, {job.options[i].name, std::to_string(kMaxNameValueBytes)});
      return 0;
    }
  }
  Wait wait{waits.silenceSeconds, &waits.cancelRequested};
  Http http = Connect(wait);
  if (!http) {
    error = Describe(Failure::ServerUnreachable, {ServerName()});
    return 0;
  }

  // Create-Job: until it answers there is no job to cancel.
  Ipp response(cupsDoRequest(http.get(), CreateJobRequest(job).release(), "/"));  // frees the request
  ipp_attribute_t* id = response ? ippFindAttribute(response.get(), "job-id", IPP_TAG_INTEGER) : nullptr;
  int jobID = id ? ippGetInteger(id, 0) : 0;
  if (wait.stopped() || !response || cupsLastError() > IPP_STATUS_OK_CONFLICTING || jobID <= 0) {
    if (wait.stopped())
      error = WaitFailure(wait) + "; " + Describe(Failure::NothingPrinted);
    else
      error = Describe(Failure::JobRefused, {job.queue, ServerReason()});
    return 0;
  }
  response.reset();

  error = SendDocument(http.get(), wait, job, jobID);
  if (error.empty()) return jobID;
  http.reset();
  std::string idText = std::to_string(jobID);
  if (CancelCreatedJob(job.queue, jobID))
    error += "; " + Describe(Failure::JobCancelled, {idText});
  else
    error += "; " + Describe(Failure::JobMayStillPrint, {idText, job.queue});
  return 0;
}

}  // namespace host
