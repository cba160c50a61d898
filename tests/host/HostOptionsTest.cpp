// HostOptionsTest.cpp - printdialog's command line.
#include <vector>

#include "HostOptions.h"
#include "LiveObjects.h"

namespace {

using HostOptionsTest = LiveObjectsTest;

bool Parse(std::vector<const char*> args, host::HostOptions& options, std::string& error) {
  args.insert(args.begin(), "printdialog");
  return host::ParseHostOptions(static_cast<int>(args.size()), args.data(), options, error);
}

TEST_F(HostOptionsTest, ReadsEveryOption) {
  host::HostOptions options;
  std::string error;
  ASSERT_TRUE(Parse({"--plugins", "/p", "--ppd=/x.ppd", "--device-uri", "usb://K/1", "--system-version",
                     "10.2.8", "--lang", "Japanese,English", "--file", "doc.ps", "--script", "-",
                     "--ticket-out", "t.plist", "--preset", "in.plist", "--save-preset", "out.plist"},
                    options, error))
      << error;
  EXPECT_EQ(options.pluginsDir, "/p");
  EXPECT_EQ(options.ppdPath, "/x.ppd");
  EXPECT_EQ(options.deviceURI, "usb://K/1");
  ASSERT_TRUE(options.systemVersion.has_value());
  EXPECT_EQ(*options.systemVersion, "10.2.8");
  EXPECT_EQ(options.languages, (std::vector<std::string>{"Japanese", "English"}));
  EXPECT_EQ(options.documentPath, "doc.ps");
  EXPECT_EQ(options.scriptPath, "-");
  EXPECT_EQ(options.ticketOutPath, "t.plist");
  EXPECT_EQ(options.presetPath, "in.plist");
  EXPECT_EQ(options.savePresetPath, "out.plist");
  EXPECT_FALSE(options.help);
  EXPECT_FALSE(options.gui);
}

TEST_F(HostOptionsTest, ReadsTheWindowOptions) {
  host::HostOptions options;
  std::string error;
  ASSERT_TRUE(Parse({"--gui", "--event-log", "events.jsonl", "--printer", "Office"}, options, error))
      << error;
  EXPECT_TRUE(options.gui);
  EXPECT_EQ(options.eventLogPath, "events.jsonl");
  EXPECT_EQ(options.printerQueue, "Office");
}

TEST_F(HostOptionsTest, RefusesBadCommandLines) {
  static const std::vector<std::vector<const char*>> kCases = {
      {"--bogus"},
      {"--ppd"},
      {"--ppd="},
      {"--lang", ","},
      {"--ppd", "a.ppd", "--printer", "Q"},
      {"--printer", "Q", "--device-uri", "usb://x"},
      {"stray"},
      {"--gui", "--script", "-"},
      {"--event-log", "events.jsonl"},
  };
  for (const auto& args : kCases) {
    host::HostOptions options;
    std::string error;
    EXPECT_FALSE(Parse(args, options, error)) << args.front();
    EXPECT_FALSE(error.empty());
  }
}

TEST_F(HostOptionsTest, HelpNamesEveryOptionAndTwoExamples) {
  std::string help = host::HostHelpText("printdialog");
  for (const char* option :
       {"--ppd", "--printer", "--plugins", "--system-version", "--lang", "--file", "--script", "--ticket-out",
        "--preset", "--save-preset", "--device-uri", "--gui", "--event-log", "--help"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
  size_t examples = help.find("Examples:");
  ASSERT_NE(examples, std::string::npos);
  size_t first = help.find("printdialog --", examples);
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(help.find("printdialog --", first + 1), std::string::npos);
}

}  // namespace
