// CupsJobs.h - reading jobs back from a private cupsd over IPP, as any user.
#pragma once

#include <PrivateCupsd.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

// A job's attributes, name -> value as text (a single text value exactly as the server
// holds it).
using JobAttributeMap = std::map<std::string, std::string>;

// The job's attributes as user (this process's user when null) sees them with
// Get-Job-Attributes, requested-attributes all; empty when the server has no such job.
JobAttributeMap JobAttributes(const testsupport::PrivateCupsd& cupsd, int jobID, const char* user = nullptr);
// Every job of queue, of any state, as user sees them with Get-Jobs, requested-attributes all.
std::vector<JobAttributeMap> JobsAsSeenBy(const testsupport::PrivateCupsd& cupsd, const std::string& queue,
                                          const char* user);
// The subscriptions made for the job (lp -m: a mail when it is done), as user sees them
// with Get-Subscriptions, one map per subscription.
std::vector<JobAttributeMap> JobSubscriptions(const testsupport::PrivateCupsd& cupsd,
                                              const std::string& queue, int jobID,
                                              const char* user = nullptr);
// The ID of the newest job of any state on queue, or 0.
int NewestJob(const testsupport::PrivateCupsd& cupsd, const std::string& queue);
// Wait until the job has ended (completed, aborted, canceled) or stopped (what cupsd does
// when a filter fails); its job-state text then ("completed", "processing-stopped", ...),
// or the last state seen when that does not happen in time.
std::string WaitForJobEnd(const testsupport::PrivateCupsd& cupsd, int jobID,
                          std::chrono::seconds timeout = std::chrono::seconds(60));
