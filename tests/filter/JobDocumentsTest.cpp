// JobDocumentsTest.cpp - when the filter refuses a held job for what cupsd runs it on:
// several documents, a count it could not learn, a cover page. (Through a real cupsd:
// JobShapeThroughCupsdTest.)
#include <JobDocuments.h>
#include <gtest/gtest.h>

namespace {

TEST(JobDocuments, AHeldJobPrintsAsOneDocumentOnly) {
  const kvfilter::JobRouting repeat{"JRRepeat", "alice", "", "T"};
  const kvfilter::JobRouting printer{"JRPrinter", "", "", "T"};
  const kvfilter::JobRouting pinOnly{"", "", "2463", "T"};
  const struct {
    const kvfilter::JobRouting& routing;
    const char* fileType;
    int documents;
    const char* refusal;  // the start of the ERROR line, or "" when the job prints
  } cases[] = {
      {repeat, "document", 1, ""},
      {repeat, "document", 2, "ERROR: The Repeat Print job has 2 documents, and cupsd filters each apart"},
      {pinOnly, "document", 3, "ERROR: The Confidential Print job has 3 documents"},
      {repeat, "document", 0,
       "ERROR: The Repeat Print job is held only as one document, and how many it has "
       "cannot be asked (no answer_ERROR: x)"},
      {repeat, "job-sheet", 1, "ERROR: The Repeat Print job has cover pages (job-sheets)"},
      // Not run by cupsd: the host writing one document to a file.
      {repeat, nullptr, 0, ""},
      // A job printed at once may be any number of PJL jobs.
      {printer, "document", 2, ""},
      {printer, "job-sheet", 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.routing.printTo) + " " + (c.fileType ? c.fileType : "(none)") + " " +
                 std::to_string(c.documents));
    std::string refusal =
        kvfilter::SeveralDocumentsRefusal(c.routing, c.fileType, c.documents, "no answer\nERROR: x");
    EXPECT_TRUE(refusal.starts_with(c.refusal)) << refusal;
    EXPECT_EQ(refusal.empty(), !*c.refusal) << refusal;
    EXPECT_EQ(refusal.find('\n'), std::string::npos);
  }
}

}  // namespace
