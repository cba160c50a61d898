// CreatedJob.cpp - Get-Jobs and Cancel-Job for a job left by a submission that ended.
#include "CreatedJob.h"

#include <cups/cups.h>

#include <chrono>

#include "ServerConnection.h"
#include "ServerExchange.h"

namespace host {
namespace {

// How long each of the two requests may take in all.
constexpr double kRequestSeconds = 5.0;
// The server's clock is read to the second: a job made in the second before counts.
constexpr std::time_t kClockSlack = 2;

// 'FreshWaits()' - A short wait that a signal does not end: the signal is what asked for it.
SubmitWaits FreshWaits() {
  SubmitWaits waits;
  waits.silenceSeconds = kRequestSeconds;
  waits.watchSignals = false;
  waits.deadline = WaitClock::now() + std::chrono::milliseconds(static_cast<int>(kRequestSeconds * 1000));
  return waits;
}

Ipp JobRequest(ipp_op_t operation, const std::string& queue) {
  Ipp request(ippNewRequest(operation));
  std::string uri = PrinterURI(queue);
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  return request;
}

// 'ServerSkew()' - How far the server's clock (its answer's Date) is ahead of ours.
std::time_t ServerSkew(http_t* http) {
  const char* date = httpGetField(http, HTTP_FIELD_DATE);
  std::time_t server = date && *date ? httpGetDateTime(date) : 0;
  return server > 0 ? server - std::time(nullptr) : 0;
}

bool IsOK(const Ipp& answer) {
  return answer && ippGetStatusCode(answer.get()) <= IPP_STATUS_OK_CONFLICTING;
}

}  // namespace

JobSearch FindCreatedJob(const std::string& queue, const std::string& title, std::time_t askedAt,
                         int& jobID) {
  jobID = 0;
  ServerConnection connection(FreshWaits());
  if (!connection.get()) return JobSearch::Unknown;
  Ipp request = JobRequest(IPP_OP_GET_JOBS, queue);
  static const char* const kAttributes[] = {"job-id", "job-name", "time-at-creation"};
  ippAddBoolean(request.get(), IPP_TAG_OPERATION, "my-jobs", 1);
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
  ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(std::size(kAttributes)), nullptr, kAttributes);
  ExchangeResult result;
  Ipp answer = ExchangeIpp(connection, std::move(request), "/", result);
  if (result.status != ExchangeStatus::OK || connection.stopped()) return JobSearch::Unknown;
  // No job at all is answered as "not found".
  if (ippGetStatusCode(answer.get()) == IPP_STATUS_ERROR_NOT_FOUND) return JobSearch::None;
  if (!IsOK(answer)) return JobSearch::Unknown;
  std::time_t since = askedAt + ServerSkew(connection.get()) - kClockSlack;

  // One job group after another: its ID, name and time, checked at its end.
  int fits = 0, id = 0, created = 0;
  std::string name;
  auto finish = [&] {
    if (id > 0 && name == title && created >= since) {
      ++fits;
      jobID = id;
    }
    id = created = 0;
    name.clear();
  };
  for (ipp_attribute_t* attribute = ippFirstAttribute(answer.get()); attribute;
       attribute = ippNextAttribute(answer.get())) {
    const char* attributeName = ippGetName(attribute);
    if (ippGetGroupTag(attribute) != IPP_TAG_JOB || !attributeName) {
      finish();
      continue;
    }
    std::string_view which = attributeName;
    ipp_tag_t tag = ippGetValueTag(attribute);
    if (which == "job-id" && tag == IPP_TAG_INTEGER) {
      id = ippGetInteger(attribute, 0);
    } else if (which == "time-at-creation" && tag == IPP_TAG_INTEGER) {
      created = ippGetInteger(attribute, 0);
    } else if (which == "job-name" && (tag == IPP_TAG_NAME || tag == IPP_TAG_NAMELANG)) {
      const char* text = ippGetString(attribute, 0, nullptr);
      name = text ? text : "";
    }
  }
  finish();
  if (fits == 1) return JobSearch::Found;
  jobID = 0;
  return fits == 0 ? JobSearch::None : JobSearch::Unknown;
}

bool CancelCreatedJob(const std::string& queue, int jobID) {
  ServerConnection connection(FreshWaits());
  if (!connection.get()) return false;
  Ipp request = JobRequest(IPP_OP_CANCEL_JOB, queue);
  ippAddInteger(request.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobID);
  ExchangeResult result;
  Ipp answer = ExchangeIpp(connection, std::move(request), "/jobs/", result);
  return result.status == ExchangeStatus::OK && IsOK(answer) && !connection.stopped();
}

}  // namespace host
