// FilterJob.h - one job through the maker's filter: the PJL header from the job's
// routing, the PostScript document streamed, the end of the job.
//
// The CUPS filter program (main.cpp) calls it with the job's options and the queue's
// PPD; a host that writes a job to a file can call it the same way.
#pragma once

#include <cups/cups.h>

#include <cstdio>

#include "JobHeader.h"
#include "QueueJCL.h"

namespace kvfilter {

// What the filter reads from the queue's PPD.
struct FilterQueue {
  routing::PINRule pinRule;
  QueueJCL jcl;
};

// 'RoutingFromOptions()' - PrintTo, JRUSERNAME and the PIN (the job-password option) of
// the job's options, its title and its CUPS user (title and jobUser may be null). A
// JRHOLDKEY option is never read: the PIN travels only as the job password.
JobRouting RoutingFromOptions(int numOptions, cups_option_t* options, const char* title, const char* jobUser);

// 'RunFilterJob()' - Write the PJL job for the input on inFd to outFd, and the filter's
// messages (one "ERROR:" / "WARNING:" line each, never the PIN) to messages. The input is
// what pstops wrote for the queue (or any PostScript): on a PPD with JCL keys, pstops' PJL
// header gives the header its JCL option lines and its trailer is left out; a held job's
// copies become the printer's QTY, with pstops' copy count in the PostScript brought to
// one (routing.copies when pstops did not write the PostScript). The exit status: 0 when
// the job was written, 1 when it failed closed (nothing written) or the input or output
// failed.
int RunFilterJob(const JobRouting& routing, const FilterQueue& queue, int inFd, int outFd,
                 std::FILE* messages);

// 'RunFilterJob()' - The same for a queue whose PPD has no JCL keys.
int RunFilterJob(const JobRouting& routing, const routing::PINRule& rule, int inFd, int outFd,
                 std::FILE* messages);

}  // namespace kvfilter
