// FilterJob.h - one job through the maker's filter: the PJL header from the job's
// routing, the PostScript document streamed, the end of the job.
//
// The CUPS filter program (main.cpp) calls it with the job's options and the queue's
// PPD; a host that writes a job to a file can call it the same way.
#pragma once

#include <cups/cups.h>

#include <cstdio>

#include "JobHeader.h"

namespace kvfilter {

// 'RoutingFromOptions()' - PrintTo, JRUSERNAME and the PIN (the job-password option) of
// the job's options, its title and its CUPS user (title and jobUser may be null). A
// JRHOLDKEY option is never read: the PIN travels only as the job password.
JobRouting RoutingFromOptions(int numOptions, cups_option_t* options, const char* title, const char* jobUser);

// 'RunFilterJob()' - Write the PJL job for the document on inFd to outFd, and the filter's
// messages (one "ERROR:" / "WARNING:" line each, never the PIN) to messages. The exit
// status: 0 when the job was written, 1 when it failed closed (nothing written) or the
// input or output failed.
int RunFilterJob(const JobRouting& routing, const routing::PINRule& rule, int inFd, int outFd,
                 std::FILE* messages);

}  // namespace kvfilter
