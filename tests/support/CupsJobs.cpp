// CupsJobs.cpp - Get-Job-Attributes and Get-Jobs against a private cupsd.
#include "CupsJobs.h"

#include <cups/cups.h>

#include <thread>

namespace {

// Builds IPP requests and sends them to a private cupsd over its local socket, turning answers
// into maps of text values. The attribute readers add what names their target and pass the request
// to Ask, which completes it, sends it on a connection of its own and frees it; they then keep the
// groups that hold the ID they look for. WaitForJobEnd polls through JobAttributes. A server that
// cannot be reached gives empty results, not an error.
http_t* Connect(const testsupport::PrivateCupsd& cupsd) {
  return httpConnect2(cupsd.socketPath().c_str(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 30000,
                      nullptr);
}

// 'Ask()' - Send request (consumed) and give every attribute group of the answer, one map
// per group that has a name (the operation group included).
std::vector<JobAttributeMap> Ask(const testsupport::PrivateCupsd& cupsd, ipp_t* request, const char* user) {
  std::vector<JobAttributeMap> groups;
  // Appended after the target URI that the callers add first, which keeps the order IPP asks for
  // in the operation group. The server goes by this name when it decides what the user may see.
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               user ? user : cupsUser());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
  http_t* http = Connect(cupsd);
  if (!http) {
    // cupsDoRequest frees the request it sends, so this early way out is the one that must free it
    // here.
    ippDelete(request);
    return groups;
  }
  ipp_t* response = cupsDoRequest(http, request, "/");
  ipp_tag_t group = IPP_TAG_ZERO;
  for (ipp_attribute_t* a = response ? ippFirstAttribute(response) : nullptr; a;
       a = ippNextAttribute(response)) {
    if (!ippGetName(a)) continue;
    if (ippGetGroupTag(a) != group || groups.empty()) {
      group = ippGetGroupTag(a);
      groups.emplace_back();
    }
    // A single text value comes back as it is, without ippAttributeString's escapes.
    ipp_tag_t tag = ippGetValueTag(a);
    bool text = tag == IPP_TAG_NAME || tag == IPP_TAG_TEXT || tag == IPP_TAG_KEYWORD ||
                tag == IPP_TAG_NAMELANG || tag == IPP_TAG_TEXTLANG;
    if (text && ippGetCount(a) == 1) {
      groups.back()[ippGetName(a)] = ippGetString(a, 0, nullptr);
      continue;
    }
    // Values written out as text are cut at 1023 characters; single text values take the way above
    // and keep their full length.
    char buffer[1024];
    ippAttributeString(a, buffer, sizeof buffer);
    groups.back()[ippGetName(a)] = buffer;
  }
  ippDelete(response);
  httpClose(http);
  return groups;
}

}  // namespace

JobAttributeMap JobAttributes(const testsupport::PrivateCupsd& cupsd, int jobID, const char* user) {
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  std::string uri = "ipp://localhost/jobs/" + std::to_string(jobID);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
  JobAttributeMap values;
  // Passes over the operation group, which has no job-id, so an answer of only an error status
  // gives an empty map.
  for (const JobAttributeMap& group : Ask(cupsd, request, user))
    if (group.count("job-id")) values.insert(group.begin(), group.end());
  return values;
}

std::vector<JobAttributeMap> JobsAsSeenBy(const testsupport::PrivateCupsd& cupsd, const std::string& queue,
                                          const char* user) {
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
  std::string uri = "ipp://localhost/printers/" + queue;
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
  std::vector<JobAttributeMap> jobs;
  for (JobAttributeMap& group : Ask(cupsd, request, user))
    if (group.count("job-id")) jobs.push_back(std::move(group));
  return jobs;
}

std::vector<JobAttributeMap> JobSubscriptions(const testsupport::PrivateCupsd& cupsd,
                                              const std::string& queue, int jobID, const char* user) {
  ipp_t* request = ippNewRequest(IPP_OP_GET_SUBSCRIPTIONS);
  std::string uri = "ipp://localhost/printers/" + queue;
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
  // Narrows the answer to the subscriptions of this job; without it the server would answer for
  // the queue.
  ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "notify-job-id", jobID);
  std::vector<JobAttributeMap> subscriptions;
  for (JobAttributeMap& group : Ask(cupsd, request, user))
    if (group.count("notify-subscription-id")) subscriptions.push_back(std::move(group));
  return subscriptions;
}

int NewestJob(const testsupport::PrivateCupsd& cupsd, const std::string& queue) {
  http_t* http = Connect(cupsd);
  if (!http) return 0;
  cups_job_t* jobs = nullptr;
  // The 0 asks for the jobs of all users, and CUPS_WHICHJOBS_ALL includes finished ones.
  int count = cupsGetJobs2(http, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
  int newest = 0;
  // The highest ID is the newest job because cupsd numbers jobs upward. A count of -1 on failure
  // skips the loop and leaves 0.
  for (int i = 0; i < count; ++i) newest = std::max(newest, jobs[i].id);
  cupsFreeJobs(count, jobs);
  httpClose(http);
  return newest;
}

std::string WaitForJobEnd(const testsupport::PrivateCupsd& cupsd, int jobID, std::chrono::seconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  std::string state;
  for (;;) {
    // A job the server does not know has no job-state, so the lookup gives an empty text and the
    // wait goes on to the deadline.
    state = JobAttributes(cupsd, jobID)["job-state"];
    if (state == "completed" || state == "aborted" || state == "canceled" || state == "processing-stopped")
      return state;
    // Checked after the query, so even a timeout of zero asks once. The wait can overrun by the
    // time one query takes.
    if (std::chrono::steady_clock::now() >= deadline) return state;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}
