// CupsJobs.h - reading jobs back from a private cupsd over IPP.
#pragma once

#include <PrivateCupsd.h>

#include <map>
#include <string>

// The job's attributes (name -> value as text; a single text value exactly as the server
// holds it); empty when the server has no such job.
std::map<std::string, std::string> JobAttributes(const testsupport::PrivateCupsd& cupsd, int jobID);
// The ID of the newest job of any state on queue, or 0.
int NewestJob(const testsupport::PrivateCupsd& cupsd, const std::string& queue);
