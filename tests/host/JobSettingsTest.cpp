// JobSettingsTest.cpp - the Pages field's rule: lp's page lists, open ranges included,
// written plainly; anything else refused with the field's message.
#include <gtest/gtest.h>

#include "JobSettings.h"

namespace {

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
    std::string ranges = "untouched", error;
    bool taken = host::ParsePageRanges(c.text, ranges, error);
    EXPECT_EQ(taken, c.written != nullptr) << '"' << c.text << "\" " << error;
    if (c.written) {
      EXPECT_EQ(ranges, c.written) << c.text;
    } else {
      EXPECT_EQ(error, "Pages must be page numbers or ranges from low to high, such as 1-3,5.");
    }
  }
}

}  // namespace
