// FilterProgramTest.cpp - --output runs the maker's filter program as cupsd runs it: the
// program built beside printdialog, the job's options as one argument that the filter
// reads back exactly as they were sent.
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "PrinterOutput.h"

namespace {

using Options = std::vector<std::pair<std::string, std::string>>;

Options RoundTrip(const Options& sent, std::string& encoded) {
  std::vector<cups_option_t> options;
  for (const auto& [name, value] : sent)
    options.push_back({const_cast<char*>(name.c_str()), const_cast<char*>(value.c_str())});
  encoded = host::EncodeFilterOptions(static_cast<int>(options.size()), options.data());
  cups_option_t* parsed = nullptr;
  int count = cupsParseOptions(encoded.c_str(), 0, &parsed);
  Options read;
  for (int i = 0; i < count; ++i) read.emplace_back(parsed[i].name, parsed[i].value);
  cupsFreeOptions(count, parsed);
  return read;
}

TEST(FilterOptions, EveryValueComesBackAsItWasSent) {
  static const Options kCases[] = {
      {{"PrintTo", "Confidential Print"}, {"JRUSERNAME", "Ann Lee"}},
      {{"JRUSERNAME", "O'Brien \"Bo\""}, {"job-password", "1234"}},
      {{"title", "back\\slash and\ttab"}},
      {{"JRUSERNAME", "{braces} and, commas"}},
      {{"JRUSERNAME", "\xE5\xB1\xB1\xE7\x94\xB0 \xE5\xA4\xAA\xE9\x83\x8E"}},
      {{"copies", "2"}, {"page-ranges", "1-3,5"}},
  };
  for (const Options& sent : kCases) {
    std::string encoded;
    Options read = RoundTrip(sent, encoded);
    // cupsParseOptions keeps them by name; compare as sets of pairs.
    std::sort(read.begin(), read.end());
    Options expected = sent;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(read, expected) << encoded;
  }
}

// The filter is a program of its own, the built one beside printdialog's folder: none of
// its code is linked into printdialog.
TEST(FilterProgram, IsTheBuiltProgramNotLinkedIn) {
  std::string program = host::FilterProgramPath();
  EXPECT_TRUE(program.ends_with("/../libexec/korvane-pjl")) << program;
  EXPECT_TRUE(host::PrinterOutputAvailable());
  std::string command = "nm -C '" PRINTDIALOG_PATH "' | grep -c 'kvfilter::'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char count[32] = "";
  ASSERT_NE(fgets(count, sizeof count, pipe), nullptr);
  pclose(pipe);
  EXPECT_EQ(std::string(count), "0\n") << "printdialog holds the filter's code";
}

}  // namespace
