// SetupCopiesTest.cpp - pstops' copy count in the PostScript's start brought to one, and
// nothing else: the document's own copies stay, however the reads cut the lines.
#include <SetupCopies.h>
#include <gtest/gtest.h>

namespace {

// Builds PostScript starts from a copy count and passes them through SetupCopies, comparing the
// whole output, so a change anywhere else fails too. Block and Header each write their count in
// two places, and both must change together. Each input is fed in two pieces, then finish() is
// called, after which the output is complete.
std::string Block(const std::string& n) {
  return "%RBIBeginNonPPDFeature: *NumCopies " + n + "\n" + n +
         "/languagelevel where{pop languagelevel 2 ge}{false}ifelse\n"
         "{1 dict begin/NumCopies exch def currentdict end setpagedevice}\n"
         "{userdict/#copies 3 -1 roll put}ifelse\n%RBIEndNonPPDFeature\n";
}

// Ends inside an open setup section, so a Block appended directly is in the setup until
// "%%EndSetup" or a page follows.
std::string Header(const std::string& n) {
  return "%!PS-Adobe-3.0\n%%Requirements: numcopies(" + n + ") collate\n%RBINumCopies: " + n +
         "\n%%EndComments\n%%BeginProlog\n%%EndProlog\n%%BeginSetup\n";
}

struct CopiesCase {
  const char* what;
  std::string input, expected;
  // Tells of the setup block only: it stays false where just the header's counts became 1.
  bool rewritten;
};

void PrintTo(const CopiesCase& c, std::ostream* os) {
  *os << c.what;
}

TEST(SetupCopies, BringsPstopsCountToOneInItsHeaderAndSetupOnly) {
  const std::string page = "%%Page: 1 1\n/#copies 3 def showpage\n";
  const std::string doc = Header("3") + Block("3") + "%%EndSetup\n" + page;
  const std::string one = Header("1") + Block("1") + "%%EndSetup\n" + page;
  // The block cut at 60 characters ends in "3/languagelevel where{p": its marker line is whole and
  // names 3, yet must stay as it was because the rest does not follow.
  const CopiesCase cases[] = {
      {"pstops' header and setup", doc, one, true},
      {"a block after the setup is the document's", Header("3") + "%%EndSetup\n" + Block("3") + page,
       Header("1") + "%%EndSetup\n" + Block("3") + page, false},
      {"a block in a page is the document's", Header("3") + page + Block("3"),
       Header("1") + page + Block("3"), false},
      {"a block of another count", Header("3") + Block("2") + "%%EndSetup\n",
       Header("1") + Block("2") + "%%EndSetup\n", false},
      {"a block cut short", Header("3") + Block("3").substr(0, 60) + "\n%%EndSetup\n",
       Header("1") + Block("3").substr(0, 60) + "\n%%EndSetup\n", false},
      {"the block in the header comments", "%!PS\n" + Block("3"), "%!PS\n" + Block("3"), false},
      {"only the first block", Header("3") + Block("3") + Block("3"), Header("1") + Block("1") + Block("3"),
       true},
      {"a long line passes", Header("3") + std::string(1000, 'x') + "\n" + Block("3"),
       Header("1") + std::string(1000, 'x') + "\n" + Block("1"), true},
      {"no line end at the end", Header("3") + "%RBIBegin", Header("1") + "%RBIBegin", false},
  };
  for (const CopiesCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c));
    // Cuts at 0 and at the full size make one of the two reads empty.
    for (size_t cut = 0; cut <= c.input.size(); ++cut) {
      kvfilter::SetupCopies copies(3);
      std::string out;
      copies.feed(std::string_view(c.input).substr(0, cut), out);
      copies.feed(std::string_view(c.input).substr(cut), out);
      copies.finish(out);
      ASSERT_EQ(out, c.expected) << "cut at " << cut;
      EXPECT_EQ(copies.rewritten(), c.rewritten) << "cut at " << cut;
    }
  }
}

}  // namespace
