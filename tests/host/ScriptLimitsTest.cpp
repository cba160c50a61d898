// ScriptLimitsTest.cpp - a script on standard input is read with bounds: a line of 1 GiB
// (made as it is read, never held by the test) and a script of more than 16 MiB end the
// script with an error event, and the memory held stays small.
#include <gtest/gtest.h>

#include "LiveObjects.h"
#include "ProgramRunner.h"

namespace {

constexpr long kMaxResidentKiB = 128 * 1024;

struct LimitCase {
  const char* name;
  const char* producer;  // a shell pipeline that writes the script
  const char* message;
  int line;
};

void PrintTo(const LimitCase& c, std::ostream* os) {
  *os << c.name;
}

class ScriptOnStandardInput : public ::testing::TestWithParam<LimitCase> {};

TEST_P(ScriptOnStandardInput, IsReadWithinItsBounds) {
  SKIP_UNLESS_BUNDLE_BUILT();
  const LimitCase& c = GetParam();
  std::string command = std::string(c.producer) + " | '" + PRINTDIALOG_PATH + "' --sample --script -";
  ProgramResult r =
      RunProgram({"/bin/sh", "-c", command}, "", {{"CUPS_SERVER", "/nonexistent/test.sock"}}, 60);
  EXPECT_EQ(r.exitStatus, 2) << r.err;
  std::string expected =
      R"({"event":"error","line":)" + std::to_string(c.line) + R"(,"message":")" + c.message;
  EXPECT_NE(r.out.find(expected), std::string::npos) << r.out.substr(0, 2000);
  EXPECT_LT(r.maxResidentKiB, kMaxResidentKiB);
}

INSTANTIATE_TEST_SUITE_P(Limits, ScriptOnStandardInput,
                         ::testing::Values(LimitCase{"a line of 1 GiB",
                                                     "head -c 1073741824 /dev/zero | tr '\\000' a",
                                                     "the line is larger than 1 MiB", 1},
                                           LimitCase{"17 MiB of comments", "yes '#' | head -c 17825792",
                                                     "the script is larger than 16 MiB", 8388609}),
                         [](const auto& info) { return std::to_string(info.index); });

}  // namespace
