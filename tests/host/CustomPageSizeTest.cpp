// CustomPageSizeTest.cpp - a custom page size in script mode: choosing "Custom" shows
// fields for its width and height, the job carries Custom.WIDTHxHEIGHTmm, a size from
// -o shows in the fields, and a size outside the PPD's *ParamCustomPageSize limits stops
// Print with the field's message.
#include "LiveObjects.h"
#include "ProgramRunner.h"

namespace {

using CustomPageSizeTest = LiveObjectsTest;

const std::string kChoicesPPD = std::string(TEST_FIXTURES_DIR) + "/ppd/KorvaneChoices.ppd";

std::string Dump(const ProgramResult& r) {
  return "stdout:\n" + r.out + "stderr:\n" + r.err;
}

TEST_F(CustomPageSizeTest, TheFieldsGiveTheSizeWithinThePrintersLimits) {
  SKIP_UNLESS_BUNDLE_BUILT();
  static const struct {
    const char* name;
    std::vector<std::string> options;
    std::string script;
    std::string expected;  // a line of the output
  } kCases[] = {
      {"typed into the fields",
       {},
       "pane Printer Features\nselect Page Size Custom\nkey backtab\ntype 250\nkey backtab\ntype "
       "150\nprint\n",
       R"("PageSize":"Custom.150x250mm")"},
      {"from the command line",
       {"-o", "PageSize=Custom.100x200mm"},
       "pane Printer Features\nstate\n",
       R"("fields":[{"label":"Width (mm):","visible":true,"enabled":true,"text":"100"},)"
       R"({"label":"Height (mm):","visible":true,"enabled":true,"text":"200"}])"},
      {"hidden until Custom is chosen",
       {},
       "pane Printer Features\nstate\n",
       R"("fields":[{"label":"Width (mm):","visible":false,"enabled":true,"text":""},)"},
      {"too narrow",
       {"-o", "PageSize=Custom.10x200mm"},
       "pane Printer Features\nprint\n",
       R"({"event":"alert","message":"Width must be a number from 76.2 to 215.9 mm."})"},
      {"no number",
       {},
       "pane Printer Features\nselect Page Size Custom\nkey backtab\ntype 250\nprint\n",
       R"({"event":"alert","message":"Width must be a number from 76.2 to 215.9 mm."})"},
  };
  for (const auto& c : kCases) {
    std::vector<std::string> args{"--ppd", kChoicesPPD, "--script", "-"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    ProgramResult r = RunPrintDialog(args, c.script);
    EXPECT_NE(r.out.find(c.expected), std::string::npos) << c.name << '\n' << Dump(r);
    if (c.expected.find("alert") != std::string::npos) {
      EXPECT_EQ(r.out.find("not-sent"), std::string::npos) << c.name << ": Print went on\n" << Dump(r);
    }
  }
}

}  // namespace
