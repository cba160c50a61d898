// JobBuilderTest.cpp - the job's options from the dialog's layers: the PIN only as the job
// password and only for a Confidential job; no secret in either option list.
#include <gtest/gtest.h>

#include <algorithm>

#include "JobBuilder.h"

namespace {

using host::OptionList;

// One row of the table: the two layers handed to BuildJobOptions and the password it must give
// back.
struct BuildCase {
  const char* what;
  OptionList typed;    // -o
  OptionList entries;  // the panes' entries
  const char* jobPassword;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in BuildCase's namespace;
// without it a failing row is shown as raw bytes.
void PrintTo(const BuildCase& c, std::ostream* os) {
  *os << c.what;
}

// 'HasSecret()' - Whether options hold a PIN under any spelling of a secret name.
bool HasSecret(const OptionList& options) {
  return std::any_of(options.begin(), options.end(), [](const auto& option) {
    std::string name = option.first;
    // Lowering a copy lets "JOB-PASSWORD" match as well, so the names compared below must be
    // written in lower case.
    std::transform(name.begin(), name.end(), name.begin(), ::tolower);
    return name == "jrholdkey" || name == "job-password";
  });
}

// A password is expected from either layer when PrintTo is JRConf, and from -o job-password when
// no PrintTo is given; a JRHOLDKEY entry without PrintTo is not enough. With both sources, the
// entry's 1234 goes before the typed 2463.
TEST(JobBuilder, ThePINTravelsOnlyAsTheJobPasswordOfAConfidentialJob) {
  const BuildCase cases[] = {
      {"Confidential", {}, {{"PrintTo", "JRConf"}, {"JRUSERNAME", "ann"}, {"JRHOLDKEY", "1234"}}, "1234"},
      {"a PIN typed, then Repeat chosen",
       {},
       {{"PrintTo", "JRRepeat"}, {"JRUSERNAME", "ann"}, {"JRHOLDKEY", "1234"}},
       ""},
      {"a PIN typed, then Printer chosen", {}, {{"PrintTo", "JRPrinter"}, {"JRHOLDKEY", "1234"}}, ""},
      {"a PIN entry and no PrintTo", {}, {{"JRHOLDKEY", "1234"}}, ""},
      {"-o job-password and no PrintTo: Confidential", {{"job-password", "2463"}}, {}, "2463"},
      {"-o job-password with PrintTo=JRConf", {{"PrintTo", "JRConf"}, {"job-password", "2463"}}, {}, "2463"},
      {"-o job-password on a Verify job", {{"job-password", "2463"}}, {{"PrintTo", "JRVerify"}}, ""},
      {"the pane's PIN before -o job-password",
       {{"job-password", "2463"}},
       {{"PrintTo", "JRConf"}, {"JRHOLDKEY", "1234"}},
       "1234"},
      {"-o secrets in other cases never travel as options",
       {{"jrholdkey", "1"}, {"JOB-PASSWORD", "2"}},
       {{"PrintTo", "JRPrinter"}},
       ""},
      {"the pane's PrintTo replaces -o PrintTo",
       {{"PrintTo", "JRConf"}, {"job-password", "2463"}},
       {{"PrintTo", "JRReserve"}, {"JRUSERNAME", "ann"}},
       ""},
  };
  for (const BuildCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c));
    host::JobOptionLayers layers;
    layers.typed = c.typed;
    layers.entries = c.entries;
    host::JobOptionSet job;
    host::BuildJobOptions(layers, job);
    EXPECT_EQ(job.jobPassword, c.jobPassword);
    // Checked for Confidential rows too: a PIN that arrives in jobPassword must still be gone from
    // both lists.
    EXPECT_FALSE(HasSecret(job.typed.list()));
    EXPECT_FALSE(HasSecret(job.entries.list()));
  }
}

// The typed sides replace the saved ones. layers.copies = 2 beats both the saved 3 and the entry's
// 7, and pageRanges "1-3" beats the typed 9.
TEST(JobBuilder, LayersGoLowestFirstAndTheDialogsCopiesAndPagesWin) {
  host::JobOptionLayers layers;
  layers.saved = {{"media", "A4"}, {"sides", "one-sided"}, {"copies", "3"}};
  layers.typed = {{"sides", "two-sided-long-edge"}, {"OutputBin", "Upper"}, {"page-ranges", "9"}};
  layers.entries = {{"OutputBin", "Finisher"}, {"PrintTo", "JRConf"}, {"JRHOLDKEY", "1234"}, {"copies", "7"}};
  layers.copies = 2;
  layers.pageRanges = "1-3";
  host::JobOptionSet job;
  host::BuildJobOptions(layers, job);
  OptionList typed = job.typed.list(), entries = job.entries.list();
  // Sorting both lists keeps the order in which options were added out of the comparison.
  std::sort(typed.begin(), typed.end());
  std::sort(entries.begin(), entries.end());
  // OutputBin is absent although it was typed as Upper: the entry of the same name takes its place
  // and travels in the other list.
  EXPECT_EQ(typed,
            (OptionList{
                {"copies", "2"}, {"media", "A4"}, {"page-ranges", "1-3"}, {"sides", "two-sided-long-edge"}}));
  EXPECT_EQ(entries, (OptionList{{"OutputBin", "Finisher"}, {"PrintTo", "JRConf"}}));
  EXPECT_EQ(job.jobPassword, "1234");
}

}  // namespace
