// RealPPDPaneTest.cpp - the Printer Features pane over real vendor PPDs, the largest by
// constraints among them, with CUPS as the oracle: the controls are the toolkit's lists,
// the disabled items are CUPS's answer for the marks, before and after a choice, and the
// marks are exactly those the choices make.
#include <cstdio>
#include <cstring>

#include "FeaturesHarness.h"
#include "RealPPDSource.h"
#include "ToolsTestSupport.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace featurestest {
namespace {

const char* const kPPDs[] = {
    "openprinting-ppds:0/ppd/openprinting/Canon/cnprc650x1g.ppd",                // most constraints
    "openprinting-ppds:0/ppd/openprinting/Ricoh/PS/Ricoh-Pro_C7210S_PS.ppd",     // most options
    "openprinting-ppds:0/ppd/openprinting/Samsung/PS/Samsung_X7600_Series.ppd",  // most conflicting choices
    "openprinting-ppds:0/ppd/openprinting/Sharp/Sharp-MX-6540FN-ps-jp.ppd",
    "openprinting-ppds:0/ppd/openprinting/Kyocera/it/Kyocera_Mita_KM-1650_it.ppd",
    "openprinting-ppds:0/ppd/openprinting/HP/HP_Designjet_5000_PS3.ppd",
    "fixture:KorvaneSample.ppd",
};

using Choices = std::vector<std::pair<std::string, std::string>>;

// 'OracleConflicted()' - CUPS's own answer: with the defaults and the user's choices
// marked, does marking choice leave its option in conflict?
bool OracleConflicted(ppd_file_t* oracle, const Choices& made, const char* keyword, const char* choice) {
  ppdMarkDefaults(oracle);
  for (const auto& [option, value] : made) ppdMarkOption(oracle, option.c_str(), value.c_str());
  ppdMarkOption(oracle, keyword, choice);
  ppdConflicts(oracle);
  return toolstest::CupsConflictFlag(oracle, ppdFindOption(oracle, keyword));
}

class RealPPDPane : public FeaturesPaneTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // Every control against the oracle for the choices made so far.
  void ExpectOracleMarks(ppd_file_t* oracle, const Choices& made) {
    std::vector<ppd_option_t*> shown = ShownOptions(SessionPPD());
    std::vector<PaneOption> options = Options();
    ASSERT_EQ(options.size(), shown.size());
    for (size_t k = 0; k < shown.size(); ++k) {
      ppd_option_t* o = shown[k];
      SCOPED_TRACE(o->keyword);
      if (o->ui == PPD_UI_BOOLEAN && o->num_choices == 2) {  // a check box
        ASSERT_EQ(options[k].menu, nullptr);
        bool on = GetControlValue(options[k].control) != 0;
        int onIndex = 0;
        for (int c = 0; c < o->num_choices; ++c)
          if (!std::strcmp(o->choices[c].choice, "True") || !std::strcmp(o->choices[c].choice, "On"))
            onIndex = c;
        int offIndex = onIndex == 0 ? 1 : 0;
        bool other = OracleConflicted(oracle, made, o->keyword, o->choices[on ? offIndex : onIndex].choice);
        bool own = OracleConflicted(oracle, made, o->keyword, o->choices[on ? onIndex : offIndex].choice);
        EXPECT_EQ(IsControlEnabled(options[k].control) != 0, !(other && !own));
        continue;
      }
      ASSERT_NE(options[k].menu, nullptr);
      ASSERT_EQ(CountMenuItems(options[k].menu), o->num_choices);
      std::vector<int> expected;
      for (int c = 0; c < o->num_choices; ++c)
        if (OracleConflicted(oracle, made, o->keyword, o->choices[c].choice)) expected.push_back(c + 1);
      EXPECT_EQ(DisabledItems(options[k]), expected);
    }
  }
};

TEST_P(RealPPDPane, DisabledItemsAreCUPSsAnswer) {
  std::string name = GetParam();
  toolstest::TempDir dir;
  std::string path;
  if (name.rfind("fixture:", 0) == 0) {
    path = std::string(TEST_FIXTURES_DIR) + "/ppd/" + name.substr(8);
  } else {
    toolstest::RealPPD real = toolstest::FetchRealPPD(name, dir);
    if (real.path.empty()) GTEST_SKIP() << "skipped: " << real.missing;
    path = real.path;
  }
  toolstest::PPDPtr oracle = toolstest::OpenPPD(path);
  if (!oracle) GTEST_SKIP() << "skipped: libcups cannot read " << name;
  ASSERT_TRUE(OpenPane(path));
  Choices made;
  ExpectOracleMarks(oracle.get(), made);
  ppdMarkDefaults(oracle.get());
  EXPECT_EQ(toolstest::MarkState(SessionPPD()), toolstest::MarkState(oracle.get()))
      << "marks changed by the pane";

  // Take a choice of an option that constraints name: the first enabled item that is not
  // the popup's value.
  std::vector<ppd_option_t*> shown = ShownOptions(SessionPPD());
  std::vector<PaneOption> options = Options();
  for (size_t k = 0; k < shown.size() && made.empty(); ++k) {
    bool constrained = false;
    for (int c = 0; c < SessionPPD()->num_consts; ++c)
      constrained = constrained || !std::strcmp(SessionPPD()->consts[c].option1, shown[k]->keyword) ||
                    !std::strcmp(SessionPPD()->consts[c].option2, shown[k]->keyword);
    if (!constrained || !options[k].menu) continue;
    std::vector<int> disabled = DisabledItems(options[k]);
    for (int item = 1; item <= CountMenuItems(options[k].menu) && made.empty(); ++item) {
      if (item == GetControlValue(options[k].control) ||
          std::find(disabled.begin(), disabled.end(), item) != disabled.end())
        continue;
      Choose(options[k], item);
      made.emplace_back(shown[k]->keyword, shown[k]->choices[item - 1].choice);
    }
  }
  ASSERT_FALSE(made.empty()) << "no constrained option with a second choice";
  ExpectOracleMarks(oracle.get(), made);

  // The marks are the defaults and the choice, nothing the conflict tests tried.
  ppdMarkDefaults(oracle.get());
  for (const auto& [option, value] : made) ppdMarkOption(oracle.get(), option.c_str(), value.c_str());
  EXPECT_EQ(toolstest::MarkState(SessionPPD()), toolstest::MarkState(oracle.get()));
  std::printf("%s: %zu controls, %d constraints, chose %s %s\n", name.c_str(), shown.size(),
              SessionPPD()->num_consts, made[0].first.c_str(), made[0].second.c_str());
}

std::string TestName(const ::testing::TestParamInfo<const char*>& info) {
  std::string name = info.param;
  name = name.substr(name.find_last_of("/:") + 1);
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Archive, RealPPDPane, ::testing::ValuesIn(kPPDs), TestName);

}  // namespace
}  // namespace featurestest
