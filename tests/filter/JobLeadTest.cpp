// JobLeadTest.cpp - the start of the filter's input: pstops' PJL header on a PPD with JCL
// keys (its lines kept only when the PPD's JCL options hold them), its trailer, and the
// copy count that pstops left to the printer.
#include <JobLead.h>
#include <QueueJCL.h>
#include <cups/ppd.h>
#include <gtest/gtest.h>

// libcups marks its PPD API deprecated; the fixture PPD is opened here.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

using kvfilter::JobLead;
using kvfilter::QueueJCL;

const std::string kUEL = "\x1b%-12345X";

QueueJCL FixtureJCL(const char* name) {
  ppd_file_t* ppd = ppdOpenFile((std::string(TEST_FIXTURES_DIR) + "/ppd/" + name).c_str());
  EXPECT_NE(ppd, nullptr) << name;
  QueueJCL jcl = kvfilter::ReadQueueJCL(ppd);
  ppdClose(ppd);
  return jcl;
}

TEST(QueueJCL, HoldsThePPDsJCLKeysAndTheLinesOfItsJCLOptions) {
  QueueJCL jcl = FixtureJCL("KorvaneJCL.ppd");
  EXPECT_TRUE(jcl.present());
  EXPECT_EQ(jcl.toPostScript, "@PJL ENTER LANGUAGE = POSTSCRIPT \n");
  EXPECT_EQ(jcl.optionLines,
            (std::set<std::string, std::less<>>{"@PJL SET ECONOMODE=OFF", "@PJL SET ECONOMODE=ON"}));
  // What pstops ends its output with for this PPD (seen from the real pstops).
  EXPECT_EQ(jcl.pstopsTrailer(), kUEL + "@PJL\n@PJL RDYMSG DISPLAY = \"\"\n@PJL EOJ \n" + kUEL);
  EXPECT_FALSE(FixtureJCL("KorvaneSample.ppd").present());
}

// pstops' header for the fixture PPD, as the real pstops writes it, with the lines given
// between its own and the switch to PostScript.
std::string PstopsHeader(const std::string& lines) {
  return kUEL + "@PJL\n@PJL JOB NAME = \"Quarterly report\" DISPLAY = \"7 root Quarterly report\"\n" +
         "@PJL SET USERNAME = \"root\"\n" + lines + "@PJL ENTER LANGUAGE = POSTSCRIPT \n";
}

const std::string kPostScript =
    "%!PS-Adobe-3.0\n%%Title: Quarterly report\n%%For: (root)\n%%Requirements: numcopies(3)\n"
    "%RBINumCopies: 3\n%%Pages: (atend)\n%%EndComments\n%%BeginProlog\n";

struct LeadCase {
  const char* what;
  std::string input;
  size_t jclBytes;
  std::vector<std::string> kept;
  size_t dropped;
  int pstopsCopies;
};

void PrintTo(const LeadCase& c, std::ostream* os) {
  *os << c.what;
}

TEST(JobLead, TakesPstopsHeaderAndCopiesFromTheStartOnly) {
  const std::string header = PstopsHeader("@PJL SET ECONOMODE=ON\n");
  const std::string injected =
      PstopsHeader("@PJL SET HOLD=OFF\n@PJL DEFAULT COPIES=99\r\n@PJL SET ECONOMODE=OFF\n");
  const LeadCase cases[] = {
      {"pstops' header and PostScript", header + kPostScript, header.size(), {"@PJL SET ECONOMODE=ON"}, 0, 3},
      {"lines the PPD does not hold are dropped",
       injected + kPostScript,
       injected.size(),
       {"@PJL SET ECONOMODE=OFF"},
       2,
       3},
      {"no header", kPostScript, 0, {}, 0, 3},
      {"a header that does not begin the input is the document's", "%!PS\n" + header, 0, {}, 0, 0},
      {"no switch to PostScript: the document's", kUEL + "@PJL SET HOLD=OFF\n%!PS-Adobe-3.0\n", 0, {}, 0, 0},
      {"one copy left to the printer",
       header + "%!PS-Adobe-3.0\n%RBINumCopies: 1\n%%EndComments\n",
       header.size(),
       {"@PJL SET ECONOMODE=ON"},
       0,
       1},
      {"the count after the header comments is the document's",
       "%!PS\n%%EndComments\n%RBINumCopies: 3\n",
       0,
       {},
       0,
       0},
      {"a count that is no number", "%!PS\n%RBINumCopies: 3x\n", 0, {}, 0, 0},
      {"a count beyond the limit", "%!PS\n%RBINumCopies: 100000\n", 0, {}, 0, 0},
      {"not PostScript", "%RBINumCopies: 3\n", 0, {}, 0, 0},
      {"empty", "", 0, {}, 0, 0},
  };
  for (const LeadCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c));
    const QueueJCL jcl = FixtureJCL("KorvaneJCL.ppd");
    JobLead lead = kvfilter::ReadJobLead(c.input, true, jcl);
    EXPECT_TRUE(lead.decided);
    EXPECT_EQ(lead.jclBytes, c.jclBytes);
    EXPECT_EQ(lead.keptLines, c.kept);
    EXPECT_EQ(lead.droppedLines, c.dropped);
    EXPECT_EQ(lead.pstopsCopies, c.pstopsCopies);
    // Any shorter start, not at the end, waits for more or decides the same.
    for (size_t cut = 0; cut < c.input.size(); ++cut) {
      JobLead part = kvfilter::ReadJobLead(std::string_view(c.input).substr(0, cut), false, jcl);
      if (!part.decided) continue;
      EXPECT_EQ(part.jclBytes, lead.jclBytes) << "cut at " << cut;
      EXPECT_EQ(part.pstopsCopies, lead.pstopsCopies) << "cut at " << cut;
    }
  }
}

TEST(JobLead, AQueueWithoutJCLKeepsEveryPJLLineInTheDocument) {
  const std::string header = PstopsHeader("@PJL SET ECONOMODE=ON\n");
  JobLead lead = kvfilter::ReadJobLead(header + kPostScript, true, FixtureJCL("KorvaneSample.ppd"));
  EXPECT_TRUE(lead.decided);
  EXPECT_EQ(lead.jclBytes, 0u);
  EXPECT_TRUE(lead.keptLines.empty());
}

TEST(JobLead, LooksNoFurtherThanItsLimit) {
  // A header that never switches to PostScript is decided at the limit: none.
  const std::string endless = kUEL + std::string(kvfilter::kLeadBytes, '\n');
  JobLead lead = kvfilter::ReadJobLead(endless, false, FixtureJCL("KorvaneJCL.ppd"));
  EXPECT_TRUE(lead.decided);
  EXPECT_EQ(lead.jclBytes, 0u);
  // Header comments that never end are decided at the limit too.
  const std::string comments = "%!PS\n" + std::string(kvfilter::kLeadBytes, '%');
  EXPECT_TRUE(kvfilter::ReadJobLead(comments, false, FixtureJCL("KorvaneJCL.ppd")).decided);
}

}  // namespace
