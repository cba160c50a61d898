// HeldJobShape.h - what a held job must be: one document, without cover pages.
//
// cupsd runs a queue's filters once for each document of a job and once for each cover
// page (job-sheets), and each run makes a PJL job of its own at the printer. A held job
// must reach the printer as one PJL job, so it takes one document and no cover pages.
// The host refuses any other before sending; the filter refuses it where cupsd runs it.
#pragma once

#include <string_view>

namespace routing {

// The job option (and IPP attribute) that asks for cover pages: "start[,end]".
inline constexpr std::string_view kJobSheetsOption = "job-sheets";

// 'HasCoverPages()' - True when the job-sheets value asks for a cover page: any of its
// comma-separated names other than "none". "", "none" and "none,none" ask for none; a
// name spelled any other way ("None", " none") is no "none" to cupsd and counts as one.
bool HasCoverPages(std::string_view jobSheets);

// What keeps a held job from being one held job at the printer.
enum class HeldJobProblem {
  None,              // one document, no cover pages: it may be held
  CoverPages,        // each cover page would be a held job of its own
  SeveralDocuments,  // each document would be a held job of its own
  UnknownDocuments,  // how many documents it has is not known
};

// 'CheckHeldJob()' - The problem of a held job of `documents` documents (0 or less when
// the count is not known) that has cover pages or not; cover pages are named first.
HeldJobProblem CheckHeldJob(int documents, bool coverPages);

}  // namespace routing
