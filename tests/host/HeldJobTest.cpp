// HeldJobTest.cpp - a held job (one that the printer keeps until its user asks for it)
// never goes without the user name that the pane shows, and never reports so as printed.
#include "LiveObjects.h"
#include "ProgramRunner.h"

namespace {

using HeldJobTest = LiveObjectsTest;

std::string Dump(const ProgramResult& r) {
  return "stdout:\n" + r.out + "stderr:\n" + r.err;
}

// The first half of a character outside the BMP, left alone in the field: the name
// cannot become a job option, so the job is not sent.
TEST_F(HeldJobTest, NameThatCannotBeSentFailsThePrint) {
  SKIP_UNLESS_BUNDLE_BUILT();
  ProgramResult r =
      RunPrintDialog({"--sample", "--script", "-"}, "click Repeat Print\ntype Ann\nkey 55357\nprint\n");
  EXPECT_EQ(r.exitStatus, 4) << Dump(r);
  EXPECT_EQ(r.out.find("\"printed\""), std::string::npos) << Dump(r);
  EXPECT_NE(r.out.find("\"event\":\"error\""), std::string::npos) << Dump(r);
}

}  // namespace
