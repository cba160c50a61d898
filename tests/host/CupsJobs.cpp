// CupsJobs.cpp - Get-Job-Attributes and Get-Jobs against a private cupsd.
#include "CupsJobs.h"

#include <cups/cups.h>

namespace {

// Opens one blocking connection with a 30000 ms limit. The host is a socket path, which
// httpConnect2 takes as a local socket, so the port is 0. It returns null when the server can't be
// reached; both callers test for that, and each closes what it gets.
http_t* Connect(const testsupport::PrivateCupsd& cupsd) {
  return httpConnect2(cupsd.socketPath().c_str(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 30000,
                      nullptr);
}

}  // namespace

std::map<std::string, std::string> JobAttributes(const testsupport::PrivateCupsd& cupsd, int jobID) {
  std::map<std::string, std::string> values;
  http_t* http = Connect(cupsd);
  if (!http) return values;
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  std::string uri = "ipp://localhost/jobs/" + std::to_string(jobID);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
  // cupsDoRequest frees the request whatever the outcome, so only the response is left to delete
  // below.
  ipp_t* response = cupsDoRequest(http, request, "/jobs/");
  for (ipp_attribute_t* a = response ? ippFirstAttribute(response) : nullptr; a;
       a = ippNextAttribute(response)) {
    // The separators between attribute groups have no name, and a null name can't become a map
    // key.
    if (!ippGetName(a)) continue;
    // A single text value comes back as it is, without ippAttributeString's escapes.
    ipp_tag_t tag = ippGetValueTag(a);
    bool text = tag == IPP_TAG_NAME || tag == IPP_TAG_TEXT || tag == IPP_TAG_KEYWORD ||
                tag == IPP_TAG_NAMELANG || tag == IPP_TAG_TEXTLANG;
    if (text && ippGetCount(a) == 1) {
      values[ippGetName(a)] = ippGetString(a, 0, nullptr);
      continue;
    }
    char buffer[1024];
    ippAttributeString(a, buffer, sizeof buffer);
    values[ippGetName(a)] = buffer;
  }
  ippDelete(response);
  httpClose(http);
  return values;
}

int NewestJob(const testsupport::PrivateCupsd& cupsd, const std::string& queue) {
  http_t* http = Connect(cupsd);
  if (!http) return 0;
  cups_job_t* jobs = nullptr;
  // The 0 asks for the jobs of every user, not just the current one.
  int count = cupsGetJobs2(http, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
  int newest = 0;
  // A failed query gives a count of -1, which skips this loop and leaves 0.
  for (int i = 0; i < count; ++i) newest = std::max(newest, jobs[i].id);
  cupsFreeJobs(count, jobs);
  httpClose(http);
  return newest;
}
