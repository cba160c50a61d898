// HeldJobShapeTest.cpp - a held job is one document without cover pages: the job-sheets
// values that ask for a cover page, and the problem named for each shape of job.
#include <HeldJobShape.h>
#include <gtest/gtest.h>

namespace {

TEST(HeldJobShapeTest, JobSheetsValuesThatAskForACoverPage) {
  const struct {
    const char* value;
    bool coverPages;
  } kCases[] = {
      {"", false},
      {"none", false},
      {"none,none", false},
      {"standard", true},
      {"standard,none", true},
      {"none,standard", true},
      {"standard,standard", true},
      {"confidential,none", true},
      {"None", true},        // cupsd knows only "none" as no cover page
      {"none, none", true},  // " none" is a banner name of its own to cupsd
      {"none,", true},       // an empty second name is no "none"
      {",none", true},
      {"none,none,none", false},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(routing::HasCoverPages(c.value), c.coverPages) << '"' << c.value << '"';
}

TEST(HeldJobShapeTest, OneDocumentWithoutCoverPagesMayBeHeld) {
  using routing::HeldJobProblem;
  const struct {
    int documents;
    bool coverPages;
    HeldJobProblem problem;
  } kCases[] = {
      {1, false, HeldJobProblem::None},
      {1, true, HeldJobProblem::CoverPages},
      {2, false, HeldJobProblem::SeveralDocuments},
      {2, true, HeldJobProblem::CoverPages},
      {0, false, HeldJobProblem::UnknownDocuments},
      {-1, false, HeldJobProblem::UnknownDocuments},
      {0, true, HeldJobProblem::CoverPages},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(routing::CheckHeldJob(c.documents, c.coverPages), c.problem)
        << c.documents << ' ' << c.coverPages;
}

}  // namespace
