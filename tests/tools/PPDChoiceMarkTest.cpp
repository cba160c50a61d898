// PPDChoiceMarkTest.cpp - a choice marked by the toolkit while a walk lives leaves the
// marks and every option's conflict flag as ppdMarkOption leaves them on a second copy
// of the PPD, choice after choice, in PPD order and in a seeded random order.
#include <random>
#include <string>
#include <vector>

#include "PPDChoiceMark.h"
#include "PPDOptionWalk.h"
#include "RealPPDSource.h"
#include "ToolsTestSupport.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

// Chained constraints, page sizes, input slots, pick-many options and real PPDs with
// hundreds of constraints.
const char* const kPPDs[] = {
    "fixture:tools/Toolkit.ppd",
    "fixture:ppd/KorvaneChainedConstraints.ppd",
    "fixture:ppd/KorvaneSample.ppd",
    "fixture:ppd/KorvaneDuplicateKeywords.ppd",
    "openprinting-ppds:0/ppd/openprinting/Canon/cnprc650x1g.ppd",
    "openprinting-ppds:0/ppd/openprinting/Sharp/Sharp-MX-7500N-ps.ppd",
};

class ChoiceMark : public toolstest::ToolsTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // Opens the parameter's PPD twice; a reason to skip, or "".
  std::string OpenTwice(toolstest::PPDPtr& ppd, toolstest::PPDPtr& oracle) {
    std::string name = GetParam(), path;
    if (name.rfind("fixture:", 0) == 0) {
      path = std::string(TEST_FIXTURES_DIR) + "/" + name.substr(8);
    } else {
      toolstest::RealPPD real = toolstest::FetchRealPPD(name, dir_);
      if (real.path.empty()) return "skipped: " + real.missing;
      path = real.path;
    }
    ppd = toolstest::OpenPPD(path);
    oracle = toolstest::OpenPPD(path);
    return ppd && oracle ? "" : "skipped: libcups cannot read " + name;
  }

  toolstest::TempDir dir_;
};

struct Step {
  size_t option;
  int choice;
};

TEST_P(ChoiceMark, LeavesTheMarksAndFlagsOfPpdMarkOption) {
  toolstest::PPDPtr ppd, oracle;
  if (std::string skip = OpenTwice(ppd, oracle); !skip.empty()) GTEST_SKIP() << skip;
  std::vector<ppd_option_t*> options = toolstest::AllOptions(ppd.get());
  std::vector<ppd_option_t*> oracleOptions = toolstest::AllOptions(oracle.get());
  ASSERT_EQ(options.size(), oracleOptions.size());

  // Every choice in PPD order, then a seeded random sequence from the marks that left.
  std::vector<Step> steps;
  for (size_t o = 0; o < options.size(); ++o)
    for (int c = 0; c < options[o]->num_choices; ++c) steps.push_back({o, c});
  std::mt19937 random(20270101);
  for (int i = 0; i < 200 && !options.empty(); ++i) {
    size_t o = random() % options.size();
    if (options[o]->num_choices > 0)
      steps.push_back({o, static_cast<int>(random() % options[o]->num_choices)});
  }

  tools::PPDOptionWalk walk(ppd.get());
  for (const Step& step : steps) {
    ppd_option_t* option = options[step.option];
    const char* choice = option->choices[step.choice].choice;
    ASSERT_TRUE(tools::MarkChoice(ppd.get(), option, choice));
    ppdMarkOption(oracle.get(), oracleOptions[step.option]->keyword, choice);
    ASSERT_EQ(toolstest::MarkState(ppd.get()), toolstest::MarkState(oracle.get()))
        << "after " << option->keyword << " " << choice;
  }
}

TEST(ChoiceMarkArguments, NullsMarkNothing) {
  EXPECT_FALSE(tools::MarkChoice(nullptr, nullptr, "A"));
  toolstest::PPDPtr ppd = toolstest::OpenPPD(toolstest::ToolkitPPDPath());
  ASSERT_TRUE(ppd);
  std::vector<std::string> marks = toolstest::MarkState(ppd.get());
  std::vector<ppd_option_t*> options = toolstest::AllOptions(ppd.get());
  ASSERT_FALSE(options.empty());
  EXPECT_FALSE(tools::MarkChoice(ppd.get(), nullptr, "A"));
  EXPECT_FALSE(tools::MarkChoice(ppd.get(), options[0], nullptr));
  EXPECT_EQ(toolstest::MarkState(ppd.get()), marks);
}

INSTANTIATE_TEST_SUITE_P(PPDs, ChoiceMark, ::testing::ValuesIn(kPPDs));

}  // namespace
