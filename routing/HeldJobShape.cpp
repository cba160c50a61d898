// HeldJobShape.cpp - the held job's one document and its cover pages.
#include "HeldJobShape.h"

namespace routing {

// Judges a held job in two steps: a scan of the job-sheets names, then a ranking of what rules
// holding out.
bool HasCoverPages(std::string_view jobSheets) {
  if (jobSheets.empty()) return false;
  for (;;) {
    size_t comma = jobSheets.find(',');
    if (jobSheets.substr(0, comma) != "none") return true;
    if (comma == std::string_view::npos) return false;
    // After "none,", an empty rest is still compared, and counts as a cover page.
    jobSheets.remove_prefix(comma + 1);
  }
}

HeldJobProblem CheckHeldJob(int documents, bool coverPages) {
  if (coverPages) return HeldJobProblem::CoverPages;
  if (documents < 1) return HeldJobProblem::UnknownDocuments;
  if (documents > 1) return HeldJobProblem::SeveralDocuments;
  return HeldJobProblem::None;
}

}  // namespace routing
