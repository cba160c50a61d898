// JobSubmitter.cpp - Create-Job, Send-Document and, when that fails, Cancel-Job, with
// every wait for the server bounded and open to the user's Cancel.
#include "JobSubmitter.h"

#include <algorithm>
#include <ctime>
#include <memory>

#include "CreatedJob.h"
#include "ServerExchange.h"
#include "ServerName.h"
#include "UserMessages.h"

namespace host {
namespace {

// How long the answer to Create-Job is still waited for after the user's Cancel: it
// holds the ID of a job that the server may have made, which is then cancelled.
constexpr double kCreateAnswerGraceSeconds = 2.0;
constexpr size_t kPieceBytes = 64 * 1024;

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
  // The typed options that no entry overrides, through libcups's own encoding.
  cups_option_t* typed = nullptr;
  int numTyped = 0;
  for (int i = 0; i < job.numTypedOptions; ++i)
    if (!cupsGetOption(job.typedOptions[i].name, job.numOptions, job.options))
      numTyped = cupsAddOption(job.typedOptions[i].name, job.typedOptions[i].value, numTyped, &typed);
  if (numTyped > 0) {
    cupsEncodeOptions2(ipp, numTyped, typed, IPP_TAG_OPERATION);
    cupsEncodeOptions2(ipp, numTyped, typed, IPP_TAG_JOB);
  }
  for (int i = 0; i < job.numOptions; ++i)
    ippAddString(ipp, IPP_TAG_JOB, IPP_TAG_NAME, job.options[i].name, nullptr,
                 job.options[i].value ? job.options[i].value : "");
  // The subscription group (lp -m's notify-recipient-uri) comes after the job's.
  if (numTyped > 0) cupsEncodeOptions2(ipp, numTyped, typed, IPP_TAG_SUBSCRIPTION);
  cupsFreeOptions(numTyped, typed);
  return request;
}

// 'Refused()' - Whether the server's IPP answer says no.
bool Refused(const Ipp& answer) {
  return !answer || ippGetStatusCode(answer.get()) > IPP_STATUS_OK_CONFLICTING;
}

// 'AnswerReason()' - What the server said about a request it refused.
std::string AnswerReason(const Ipp& answer) {
  ipp_attribute_t* message = ippFindAttribute(answer.get(), "status-message", IPP_TAG_TEXT);
  const char* text = message ? ippGetString(message, 0, nullptr) : nullptr;
  if (text && *text) return text;
  return ippErrorString(ippGetStatusCode(answer.get()));
}

// 'LibcupsReason()' - What libcups said about the last request that it made itself.
std::string LibcupsReason() {
  const char* text = cupsLastErrorString();
  if (cupsLastError() <= IPP_STATUS_OK_CONFLICTING || !text || !*text) return "no reason given";
  return text;
}

// 'JobIDOf()' - The job-id in an answer (whole or in part), or 0.
int JobIDOf(const Ipp& answer) {
  ipp_attribute_t* id = answer ? ippFindAttribute(answer.get(), "job-id", IPP_TAG_INTEGER) : nullptr;
  return id ? ippGetInteger(id, 0) : 0;
}

// 'SendDocument()' - Send-Document with one document's bytes (last closes the job); ""
// or the reason it failed.
std::string SendDocument(ServerConnection& connection, const PrintJob& job, int jobID,
                         const JobDocument& document, bool last) {
  http_t* http = connection.get();
  connection.progressed();
  const char* name = document.name.empty() ? nullptr : document.name.c_str();
  if (cupsStartDocument(http, job.queue.c_str(), jobID, name, document.format.c_str(), last ? 1 : 0) !=
          HTTP_STATUS_CONTINUE ||
      connection.stopped())
    return connection.stopped() ? connection.stopReason()
                                : Describe(Failure::JobNotStarted, {job.queue, LibcupsReason()});
  // In pieces: cupsWriteRequestData takes at most an int's worth at once, and each piece
  // that the server takes counts as progress.
  for (size_t sent = 0; sent < document.bytes.size();) {
    size_t piece = std::min(document.bytes.size() - sent, kPieceBytes);
    connection.progressed();
    if (cupsWriteRequestData(http, document.bytes.data() + sent, piece) != HTTP_STATUS_CONTINUE ||
        connection.stopped())
      break;
    sent += piece;
  }
  connection.progressed();
  ExchangeResult result;
  Ipp answer = ReadIppAnswer(connection, result);
  if (result.status != ExchangeStatus::OK) return result.problem(connection);
  if (Refused(answer)) return Describe(Failure::JobNotAccepted, {job.queue, AnswerReason(answer)});
  return "";
}

}  // namespace

int SubmitJob(const PrintJob& job, const SubmitWaits& waits, std::string& error, WaitStop* stop) {
  if (stop) *stop = WaitStop::None;
  if (job.documents.empty()) {
    error = "the job has no document";
    return 0;
  }
  for (int i = 0; i < job.numOptions; ++i) {
    if (job.options[i].value && std::string_view(job.options[i].value).size() > kMaxNameValueBytes) {
      error = Describe(Failure::ValueTooLong, {job.options[i].name, std::to_string(kMaxNameValueBytes)});
      return 0;
    }
  }
  auto connection = std::make_unique<ServerConnection>(waits);
  if (!connection->get()) {
    if (stop) *stop = connection->stop();
    error = connection->stopped() ? connection->stopReason() + "; " + Describe(Failure::NothingPrinted)
                                  : Describe(Failure::ServerUnreachable, {ServerName()});
    return 0;
  }

  // Create-Job: until it answers there is no job to cancel; a job ID that came in a part
  // of its answer is a job, though.
  // The user's Cancel while Create-Job is answered waits a moment for the answer.
  ExchangeResult created;
  Ipp partial;
  std::time_t askedAt = std::time(nullptr);
  connection->holdUserStops(kCreateAnswerGraceSeconds);
  Ipp response = ExchangeIpp(*connection, CreateJobRequest(job), "/", created, kMaxIppAnswerBytes, &partial);
  bool interrupted = connection->interrupted();
  connection->holdUserStops(0);
  int jobID = created.status == ExchangeStatus::OK ? JobIDOf(response) : JobIDOf(partial);
  if (created.status == ExchangeStatus::OK && (Refused(response) || jobID <= 0)) {
    if (stop) *stop = connection->stop();
    error = Describe(Failure::JobRefused, {job.queue, Refused(response) ? AnswerReason(response)
                                                                        : std::string("no job ID given")});
    if (interrupted) error = connection->stopReason() + "; " + Describe(Failure::NothingPrinted);
    return 0;
  }
  if (created.status == ExchangeStatus::OK && interrupted) {
    error = connection->stopReason();
  } else if (created.status == ExchangeStatus::OK) {
    response.reset();
    for (size_t i = 0; i < job.documents.size() && error.empty(); ++i)
      error = SendDocument(*connection, job, jobID, job.documents[i], i + 1 == job.documents.size());
    if (error.empty()) return jobID;
  } else {
    error = created.problem(*connection);
  }
  if (stop) *stop = connection->stop();
  connection.reset();
  // A wait that ended before the answer to the whole request came may have left a job
  // that the server made: it is looked for by its name and time.
  if (jobID <= 0 && created.status == ExchangeStatus::Stopped && created.requestSent) {
    switch (FindCreatedJob(job.queue, job.title, askedAt, jobID)) {
      case JobSearch::Found:
        break;
      case JobSearch::None:
        error += "; " + Describe(Failure::NothingPrinted);
        return 0;
      case JobSearch::Unknown:
        error += "; " + Describe(Failure::JobMayExist, {job.queue});
        return 0;
    }
  }
  if (jobID <= 0) {
    error += "; " + Describe(Failure::NothingPrinted);
    return 0;
  }
  std::string idText = std::to_string(jobID);
  if (CancelCreatedJob(job.queue, jobID))
    error += "; " + Describe(Failure::JobCancelled, {idText});
  else
    error += "; " + Describe(Failure::JobMayStillPrint, {idText, job.queue});
  return 0;
}

}  // namespace host
