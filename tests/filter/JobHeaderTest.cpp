// JobHeaderTest.cpp - the filter's header for each kind of job, in-process: values made
// safe and cut, the jobs that fail closed, the unknown choice, and the PPD's PIN rules.
#include <JobHeader.h>
#include <QueuePPD.h>
#include <gtest/gtest.h>

namespace {

using kvfilter::JobRouting;
using kvfilter::MakeJobHeader;
using PINRules = routing::PINRule;

// The `%` ends the hex escape, as it is no hex digit, so the string is ESC followed by `%-12345X`.
const std::string kUEL = "\x1b%-12345X";

// Builds the whole expected header. The name goes in twice just as given, so callers pass it
// already cleaned and cut; commands are complete lines with their CR LF, or empty for a job that
// adds none.
std::string Header(const std::string& jobName, const std::string& commands) {
  return kUEL + "@PJL JOB NAME=\"" + jobName + "\"\r\n@PJL SET JOBNAME=\"" + jobName + "\"\r\n" + commands +
         "@PJL ENTER LANGUAGE=POSTSCRIPT\r\n";
}

// The title and user name are raw input; the expected header is compared byte for byte.
struct SafeCase {
  const char* what;
  std::string title;
  std::string userName;
  std::string expectedHeader;
};

// GoogleTest finds this overload by the argument's type, so it must stay in the namespace of
// SafeCase. It gives the trace a readable name instead of a dump of the struct.
void PrintTo(const SafeCase& c, std::ostream* os) {
  *os << c.what;
}

TEST(JobHeader, ValuesAreMadeSafeAndCut) {
  const std::string thirtyTwo(32, 'n'), eighty(80, 't');
  // Each replaced character leaves one mark: quote, CR and LF after "ann" give three underscores,
  // and the two-byte C1 control gives one. Bytes that are not UTF-8 give a question mark each. In
  // the last case 79 letters and one two-byte character make 80 characters in 81 bytes, so a cut
  // by bytes would split the character.
  const SafeCase cases[] = {
      {"quote, CR, LF, ESC, tab and DEL in the title", "a\"b\rc\nd\x1b%-12345Xe\tf\x7fg", "ann",
       Header("a_b_c_d_%-12345Xe_f_g", "@PJL SET HOLD=STORE\r\n@PJL SET USERNAME=\"ann\"\r\n")},
      {"a name that tries to add a command", "T", "ann\"\r\n@PJL SET HOLD=OFF",
       Header("T", "@PJL SET HOLD=STORE\r\n@PJL SET USERNAME=\"ann___@PJL SET HOLD=OFF\"\r\n")},
      {"UTF-8 kept whole; a C1 control and bad bytes replaced",
       "Zo\xc3\xab \xc2\x9b"
       "1m\xff\xc3",
       "J\xc3\xbcrgen",
       Header("Zo\xc3\xab _1m??", "@PJL SET HOLD=STORE\r\n@PJL SET USERNAME=\"J\xc3\xbcrgen\"\r\n")},
      {"cut to 32 and 80 characters", eighty + "more", thirtyTwo + "more",
       Header(eighty, "@PJL SET HOLD=STORE\r\n@PJL SET USERNAME=\"" + thirtyTwo + "\"\r\n")},
      {"the cut counts characters, not bytes", std::string(79, 't') + "\xc3\xa9\xc3\xa9",
       std::string(31, 'n') + "\xe2\x82\xac\xe2\x82\xac",
       Header(std::string(79, 't') + "\xc3\xa9",
              "@PJL SET HOLD=STORE\r\n@PJL SET USERNAME=\"" + std::string(31, 'n') + "\xe2\x82\xac\"\r\n")},
  };
  for (const SafeCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c));
    // JRReserve needs a user name but no PIN, so both cleaned values show in one header. The title
    // is the last field of the routing, though it comes first in SafeCase.
    kvfilter::JobHeader header = MakeJobHeader({"JRReserve", c.userName, "", c.title}, PINRules{});
    EXPECT_TRUE(header.print) << header.message;
    EXPECT_EQ(header.header, c.expectedHeader);
    // Replacing or cutting a value is silent: the job prints and no message is left.
    EXPECT_EQ(header.message, "");
  }
}

struct RefusedCase {
  JobRouting routing;
  PINRules rules;
  std::string message;
};

// Shows only the length of the PIN, so a failing case does not put the PIN itself in the test log.
void PrintTo(const RefusedCase& c, std::ostream* os) {
  *os << c.routing.printTo << " user \"" << c.routing.userName << "\" PIN of " << c.routing.pin.size();
}

TEST(JobHeader, BadHeldJobsFailClosedWithAnErrorThatNeverShowsThePIN) {
  // This text follows from the default rules, which the cases select with {}: four characters from
  // 1 to 6.
  const std::string pinRule =
      "ERROR: The Confidential Print PIN must be 4 characters from 1 to 6. The job was not printed.";
  // With this range 2"63 has the right length and each character lies within ! to ~, so only a
  // separate check for the quote can refuse it.
  const PINRules printable{4, '!', '~'};
  const RefusedCase cases[] = {
      {{"JRConf", "ann", "", "T"},
       {},
       "ERROR: The Confidential Print job has no PIN (job-password). The job was not printed."},
      {{"JRConf", "ann", "246", "T"}, {}, pinRule},
      {{"JRConf", "ann", "24635", "T"}, {}, pinRule},
      {{"JRConf", "ann", "2473", "T"}, {}, pinRule},
      {{"JRConf", "ann", "0463", "T"}, {}, pinRule},
      {{"JRConf", "ann", "24\xc3\xa9", "T"}, {}, pinRule},
      // A PIN that could end the quoted HOLDKEY is refused, never altered.
      {{"JRConf", "ann", "2\"63", "T"},
       printable,
       "ERROR: The Confidential Print PIN must be 4 characters from ! to ~. The job was not printed."},
      {{"JRConf", "", "2463", "T"},
       {},
       "ERROR: The Confidential Print job has no user name (JRUSERNAME). The job was not printed."},
      {{"JRRepeat", "", "", "T"},
       {},
       "ERROR: The Repeat Print job has no user name (JRUSERNAME). The job was not printed."},
      {{"JRReserve", "   ", "", "T"},
       {},
       "ERROR: The Reserve Print job has no user name (JRUSERNAME). The job was not printed."},
      {{"JRVerify", "", "", "T"},
       {},
       "ERROR: The Verify Print job has no user name (JRUSERNAME). The job was not printed."},
      // A zero PIN length leaves no PIN that a Confidential job could carry.
      {{"JRConf", "ann", "", "T"},
       {0, '1', '6'},
       "ERROR: The Confidential Print job has no PIN (job-password). The job was not printed."},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c));
    kvfilter::JobHeader header = MakeJobHeader(c.routing, c.rules);
    EXPECT_FALSE(header.print);
    // A refused job leaves no partial header that could still be sent.
    EXPECT_EQ(header.header, "");
    // The whole message is compared, so a PIN added anywhere in it would fail the test.
    EXPECT_EQ(header.message, c.message);
  }
}

TEST(JobHeader, UnknownChoiceIsRefused) {
  // The user name and PIN are valid, so only the choice can cause the refusal. Its line feed must
  // come back as an underscore, or the message would split into a second ERROR line.
  kvfilter::JobHeader header = MakeJobHeader({"JRLater\nERROR: x", "ann", "2463", "T"}, PINRules{});
  EXPECT_FALSE(header.print);
  EXPECT_EQ(header.header, "");
  EXPECT_EQ(
      header.message,
      "ERROR: Unknown PrintTo \"JRLater_ERROR: x\" (the choices are JRPrinter, JRConf, JRRepeat, JRReserve "
      "and JRVerify). The job was not printed.");
  // No PrintTo and no PIN: printed at once.
  EXPECT_EQ(MakeJobHeader({"", "", "", "T"}, PINRules{}).header, Header("T", ""));
}

// The expected rule is the count of characters, then the lowest and highest one allowed.
struct RulesCase {
  const char* ppd;  // fixture file, or "" for none
  PINRules expected;
};

void PrintTo(const RulesCase& c, std::ostream* os) {
  *os << (*c.ppd ? c.ppd : "no PPD");
}

TEST(PINRules, ComeFromThePPDAsThePaneReadsThem) {
  // Broken values do not always discard the whole rule: KorvaneBadPINRules.ppd expects the default
  // 4 and 1 but keeps a highest character of 9.
  const RulesCase cases[] = {
      {"", {4, '1', '6'}},
      {"KorvaneSample.ppd", {4, '1', '6'}},
      {"KorvaneSixDigit.ppd", {6, '1', '9'}},
      {"KorvaneLettersPIN.ppd", {5, 'A', 'F'}},
      {"KorvaneBadPINRules.ppd", {4, '1', '9'}},
      {"KorvaneDuplicateKeywords.ppd", {5, '2', '7'}},
      {"KorvaneEmptyPINKeywords.ppd", {4, '1', '6'}},
      {"KorvaneNoPINKeywords.ppd", {4, '1', '6'}},
      // A count of 0 and a range from 9 down to 2 are broken values: the defaults, as
      // the pane reads them.
      {"KorvaneZeroCount.ppd", {4, '1', '6'}},
      {"KorvaneInvertedPINRange.ppd", {4, '1', '6'}},
  };
  for (const RulesCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c));
    // An empty name must stay an empty path; with the prefix it would name the fixtures directory
    // instead of no PPD.
    const std::string path = *c.ppd ? std::string(TEST_FIXTURES_DIR) + "/ppd/" + c.ppd : "";
    // Fresh for each case, so values read from one PPD cannot pass for those of the next.
    PINRules rules;
    // Reading succeeds even without a PPD or with broken values, since defaults then apply. The
    // assertion ends the test on failure, as the fields would mean nothing.
    ASSERT_TRUE(kvfilter::ReadQueuePINRule(path.c_str(), rules));
    EXPECT_EQ(rules.count, c.expected.count);
    EXPECT_EQ(rules.low, c.expected.low);
    EXPECT_EQ(rules.high, c.expected.high);
  }
}

}  // namespace
