// JobDocuments.h - how many documents the job has, asked of the scheduler that runs the
// filter.
//
// cupsd runs the filters once for each document of a job, in order, into one backend,
// and tells a filter neither how many documents there are nor which one it filters. A
// held job must be one PJL job at the printer, so the filter of a held job asks cupsd
// (Get-Job-Attributes, number-of-documents) and refuses a job of several.
#pragma once

#include <string>

#include "JobHeader.h"

namespace kvfilter {

// How long the filter waits for cupsd's answer.
inline constexpr int kAskSeconds = 10;

// 'AskJobDocuments()' - The number-of-documents of job jobID, asked of the scheduler that
// libcups names ($CUPS_SERVER, which cupsd sets for its filters) as the filter's user.
// 0 with why set when it cannot be asked or gives no count.
int AskJobDocuments(int jobID, std::string& why);

// 'SeveralDocumentsRefusal()' - The ERROR line that refuses a held job for what cupsd runs
// the filter on, or "" when it may print. fileType is $CUPS_FILETYPE: null when cupsd did
// not run the filter (a host writing one document to a file: nothing to ask), "job-sheet"
// for a cover page, which would be a PJL job of its own. documents is what cupsd answered
// (0: no answer, why says what went wrong): one prints, several or none known are refused.
std::string SeveralDocumentsRefusal(const JobRouting& routing, const char* fileType, int documents,
                                    const std::string& why);

}  // namespace kvfilter
