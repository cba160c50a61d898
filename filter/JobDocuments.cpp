// JobDocuments.cpp - Get-Job-Attributes for number-of-documents.
#include "JobDocuments.h"

#include <cups/cups.h>

#include <memory>
#include <string_view>

#include "HeldJobShape.h"
#include "PJLText.h"
#include "RoutingChoices.h"

namespace kvfilter {
namespace {

// Asks the scheduler over IPP how many documents a job has, and turns the answer into a refusal
// line for held jobs. AskJobDocuments reports failure by returning 0 with a reason in why.
// SeveralDocumentsRefusal takes that count and reason as plain arguments and does no I/O itself.
// It returns an empty string when the job may print.
struct HttpClose {
  void operator()(http_t* http) const { httpClose(http); }
};
struct IppDelete {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};

// 'GiveUp()' - The timeout callback of the connection: no second wait.
int GiveUp(http_t*, void*) {
  return 0;
}

}  // namespace

int AskJobDocuments(int jobID, std::string& why) {
  std::unique_ptr<http_t, HttpClose> http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC,
                                                       cupsEncryption(), 1, kAskSeconds * 1000, nullptr));
  if (!http) {
    why = std::string("cannot reach the print server: ") + cupsLastErrorString();
    return 0;
  }
  // The limit given to httpConnect2 covers only connecting, in milliseconds; this one covers waits
  // on the open connection, in seconds. GiveUp returns 0, which ends the wait.
  httpSetTimeout(http.get(), kAskSeconds, GiveUp, nullptr);
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  const std::string uri = "ipp://localhost/jobs/" + std::to_string(jobID);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
               "number-of-documents");
  // cupsDoRequest frees request whether or not it succeeds, so request has no owner of its own;
  // only the response needs one. An IPP error can still come back as a response, hence the status
  // test as well as the null test.
  std::unique_ptr<ipp_t, IppDelete> response(cupsDoRequest(http.get(), request, "/"));
  if (!response || ippGetStatusCode(response.get()) > IPP_STATUS_OK_CONFLICTING) {
    why = std::string("the print server did not answer about job ") + std::to_string(jobID) + ": " +
          cupsLastErrorString();
    return 0;
  }
  ipp_attribute_t* count = ippFindAttribute(response.get(), "number-of-documents", IPP_TAG_INTEGER);
  // Counts below 1 become the failure result, so a return of 0 always comes with why set.
  if (!count || ippGetInteger(count, 0) < 1) {
    why = "the print server gave no number of documents for job " + std::to_string(jobID);
    return 0;
  }
  return ippGetInteger(count, 0);
}

std::string SeveralDocumentsRefusal(const JobRouting& routing, const char* fileType, int documents,
                                    const std::string& why) {
  if (!fileType || !IsHeldJob(routing)) return "";
  // choice cannot be null here: IsHeldJob made the same lookup and returned true only for a choice
  // that exists.
  const routing::RoutingChoice* choice = routing::JobRoutingChoice(routing.printTo, !routing.pin.empty());
  const std::string job = "ERROR: The " + std::string(choice->title) + " job";
  const std::string_view notPrinted = "; the job was not printed.";
  switch (routing::CheckHeldJob(documents, std::string_view(fileType) == "job-sheet")) {
    case routing::HeldJobProblem::None:
      return "";
    case routing::HeldJobProblem::CoverPages:
      return job + " has cover pages (job-sheets), and each would be a held job of its own at the printer" +
             std::string(notPrinted) + " Print it without cover pages.";
    case routing::HeldJobProblem::UnknownDocuments:
      return job + " is held only as one document, and how many it has cannot be asked (" + MessageText(why) +
             ")" + std::string(notPrinted);
    // Leaves the switch for the message below, the only one that states the count.
    case routing::HeldJobProblem::SeveralDocuments:
      break;
  }
  return job + " has " + std::to_string(documents) +
         " documents, and cupsd filters each apart, so each would be a held job of its own at the printer" +
         std::string(notPrinted) + " Print them as one document, or as jobs of their own.";
}

}  // namespace kvfilter
