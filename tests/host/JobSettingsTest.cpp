// JobSettingsTest.cpp - the Pages field's rule: lp's page lists, open ranges included,
// written plainly; anything else refused with the field's message. The standard job
// settings: the values each takes, as IPP attributes, and their Summary.
#include <gtest/gtest.h>

#include "JobSettings.h"

namespace {

// Accepted lists come back in one plain form: "01-3,5-5" loses its leading zero and its one-page
// range, giving "1-3,5". An open start is filled in with page 1, so "-3" becomes "1-3" and "-1"
// just "1", while an open end stays open.
TEST(JobSettingsTest, PageListsAsLpTakesThem) {
  static const struct {
    const char* text;
    const char* written;  // nullptr: refused
  } kCases[] = {
      {"", ""},        {"1-3,5", "1-3,5"}, {"01-3,5-5", "1-3,5"}, {"3-", "3-"},     {"-3", "1-3"},
      {"-1", "1"},     {"2,7-", "2,7-"},   {"-2,4-", "1-2,4-"},   {"5-2", nullptr}, {"-", nullptr},
      {"0-", nullptr}, {"-0", nullptr},    {"3--", nullptr},      {"1,", nullptr},  {",1", nullptr},
      {"a-", nullptr}, {" 3-", nullptr},
  };
  for (const auto& c : kCases) {
    // No row expects this starting text, so an accepted list passes only if the parser really
    // stores its result.
    std::string ranges = "untouched", error;
    bool taken = host::ParsePageRanges(c.text, ranges, error);
    EXPECT_EQ(taken, c.written != nullptr) << '"' << c.text << "\" " << error;
    if (c.written) {
      EXPECT_EQ(ranges, c.written) << c.text;
    } else {
      // Only the message is checked for a refused list; what ranges then holds is not part of the
      // test.
      EXPECT_EQ(error, "Pages must be page numbers or ranges from low to high, such as 1-3,5.");
    }
  }
}

// The rows sit on the edges of each rule: priority runs from 1 to 100 and takes no sign, a time
// needs two-digit hours below 24, and job-sheets takes at most two names.
TEST(JobSettingsTest, EachSettingTakesItsValuesAndRefusesOthers) {
  static const struct {
    const char* attribute;
    const char* value;
    bool taken;
  } kCases[] = {
      {"multiple-document-handling", "separate-documents-uncollated-copies", true},
      {"multiple-document-handling", "collated", false},
      {"outputorder", "reverse", true},
      {"outputorder", "backwards", false},
      {"orientation-requested", "4", true},
      {"orientation-requested", "7", false},
      {"number-up", "16", true},
      {"number-up", "3", false},
      {"print-scaling", "fit", true},
      {"print-scaling", "150", false},
      {"job-hold-until", "indefinite", true},
      {"job-hold-until", "18:30", true},
      {"job-hold-until", "23:59:59", true},
      {"job-hold-until", "night", true},
      {"job-hold-until", "weekend", true},
      {"job-hold-until", "24:00", false},
      {"job-hold-until", "6:30", false},
      {"job-hold-until", "18:30 ; rm", false},
      {"job-priority", "1", true},
      {"job-priority", "100", true},
      {"job-priority", "0", false},
      {"job-priority", "101", false},
      {"job-priority", "+5", false},
      {"job-billing", "Project 7", true},
      {"job-billing", "two\nlines", false},
      {"job-sheets", "standard,none", true},
      {"job-sheets", "standard,none,extra", false},
      {"no-such-setting", "1", false},
  };
  for (const auto& c : kCases) {
    // A new object for each row matters because a refused value leaves the earlier one standing,
    // which would then show up in get().
    host::JobSettings settings;
    // set() answers with the problem as text, and an empty answer means that the value was taken.
    std::string problem = settings.set(c.attribute, c.value);
    EXPECT_EQ(problem.empty(), c.taken) << c.attribute << "=" << c.value << ": " << problem;
    EXPECT_EQ(settings.get(c.attribute), c.taken ? c.value : "") << c.attribute;
  }
}

TEST(JobSettingsTest, OnlyChosenSettingsBecomeAttributesInTheSettingsOrder) {
  host::JobSettings settings;
  EXPECT_TRUE(settings.options().empty());
  ASSERT_EQ(settings.set("job-priority", "80"), "");
  ASSERT_EQ(settings.set("orientation-requested", "4"), "");
  ASSERT_EQ(settings.set("job-billing", "Project 7"), "");
  ASSERT_EQ(settings.set("job-billing", ""), "");  // back to the printer's
  // The priority was set first but comes out second, so the order is the settings' own and not
  // that of the calls. The billing text, set and then cleared, gives no attribute.
  EXPECT_EQ(settings.options(), (host::OptionList{{"orientation-requested", "4"}, {"job-priority", "80"}}));
  // A refused value leaves the one before.
  EXPECT_NE(settings.set("job-priority", "500"), "");
  EXPECT_EQ(settings.get("job-priority"), "80");
}

TEST(JobSettingsTest, TheJobsOptionsAreTakenWhereValid) {
  host::JobSettings settings;
  // For a repeated name the last value decides, even when it is invalid: "high" after "20" leaves
  // no priority set. media is not among these settings and is passed over, and the single sheet
  // name "standard" is completed to "standard,none".
  settings.takeOptions({{"number-up", "4"},
                        {"job-hold-until", "indefinite"},
                        {"job-sheets", "standard"},
                        {"job-priority", "20"},
                        {"job-priority", "high"},
                        {"media", "A4"}});
  // The later priority, which the setting does not know, is left to the job's options.
  EXPECT_EQ(settings.options(),
            (host::OptionList{
                {"number-up", "4"}, {"job-hold-until", "indefinite"}, {"job-sheets", "standard,none"}}));
  // A period that the server names is a time to print too.
  settings.takeOptions({{"job-hold-until", "no-hold"}, {"job-hold-until", "night"}});
  // The second call works on the same object, so "night" replaces the "indefinite" taken by the
  // first.
  EXPECT_EQ(settings.get("job-hold-until"), "night");
}

TEST(JobSettingsTest, TheSummaryNamesEverySetting) {
  host::JobSettings settings;
  ASSERT_EQ(settings.set("job-hold-until", "indefinite"), "");
  ASSERT_EQ(settings.set("orientation-requested", "4"), "");
  auto summary = settings.summary();
  // Settings that were never set have a line too, hence the equal sizes. A mismatch ends the test
  // here, before the lines are read by index.
  ASSERT_EQ(summary.size(), host::StandardJobSettings().size());
  using Pair = std::pair<std::string, std::string>;
  // The indexes are places in the settings' order, so a setting added or moved ahead of these
  // shifts them. The values appear in the dialog's words: "4" reads as Landscape and "indefinite"
  // as On hold.
  EXPECT_EQ(summary[2], (Pair{"Orientation", "Landscape"}));
  EXPECT_EQ(summary[5], (Pair{"Print at", "On hold"}));
  EXPECT_EQ(summary[6], (Pair{"Priority", "Printer's default"}));
  EXPECT_EQ(summary[7], (Pair{"Billing Information", "None"}));
}

}  // namespace
