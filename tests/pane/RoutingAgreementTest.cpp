// RoutingAgreementTest.cpp - the pane and the filter read the same rules: over every
// fixture PPD the pane's PIN rule and the PINs its field and Print check admit are the
// filter's, and a user name that the pane refuses as blank is one the filter refuses.
#include <JobHeader.h>
#include <QueuePPD.h>

#include <filesystem>

#include "PINRules.h"
#include "PaneHarness.h"
#include "UserNameRules.h"

namespace panetest {
namespace {

std::vector<std::string> FixturePPDNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(TEST_FIXTURES_DIR) + "/ppd"))
    if (entry.path().extension() == ".ppd") names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// 'FilterPrints()' - Whether the filter writes the job (rather than failing closed).
bool FilterPrints(const std::string& printTo, const std::string& userName, const std::string& pin,
                  const routing::PINRule& rule) {
  return kvfilter::MakeJobHeader({printTo, userName, pin, "T"}, rule).print;
}

class RoutingAgreement : public PaneTest, public ::testing::WithParamInterface<std::string> {
 protected:
  // The PIN as the pane leaves it: typed key by key through the field's filter, then
  // judged by the Print check's rule. True when the whole PIN got in and passes.
  bool PaneAdmits(const std::string& pin) {
    ControlRef field = record_->PrivateCodeFieldControl;
    cf::CFRef<CFStringRef> empty = Str("");
    CFStringRef raw = empty.get();
    SetControlData(field, 0, kControlEditTextCFStringTag, sizeof raw, &raw);
    Type(field, pin);
    if (FieldText(field, kControlEditTextPasswordCFStringTag) != pin) return false;
    return IsValidPIN(record_, Str(pin).get());
  }
};

TEST_P(RoutingAgreement, PaneAndFilterReadThePINRuleAlike) {
  const std::string& name = GetParam();
  ASSERT_TRUE(OpenPane(name));
  routing::PINRule filterRule;
  ASSERT_TRUE(kvfilter::ReadQueuePINRule(FixturePPD(name).c_str(), filterRule));

  EXPECT_EQ(Text(record_->PINCount), std::string(1, static_cast<char>('0' + filterRule.count)));
  EXPECT_EQ(Text(record_->lowPIN), std::string(1, filterRule.low));
  EXPECT_EQ(Text(record_->hiPIN), std::string(1, filterRule.high));

  // Every printable character as a whole PIN, and PINs one short and one long.
  ClickChoice(1);
  std::vector<std::string> pins;
  for (char c = 0x20; c < 0x7F; ++c) pins.emplace_back(static_cast<size_t>(filterRule.count), c);
  pins.emplace_back(static_cast<size_t>(filterRule.count - 1), filterRule.low);
  pins.emplace_back(static_cast<size_t>(filterRule.count + 1), filterRule.low);
  int admitted = 0;
  for (const std::string& pin : pins) {
    SCOPED_TRACE("PIN \"" + pin + "\"");
    bool paneAdmits = PaneAdmits(pin);
    EXPECT_EQ(paneAdmits, FilterPrints("JRConf", "ann", pin, filterRule));
    admitted += paneAdmits;
  }
  EXPECT_GE(admitted, 1) << "the rule admits some PIN";
}

INSTANTIATE_TEST_SUITE_P(EveryFixturePPD, RoutingAgreement, ::testing::ValuesIn(FixturePPDNames()),
                         [](const auto& info) {
                           std::string name = info.param;
                           return name.substr(0, name.find('.'));
                         });

TEST(RoutingAgreementNames, ABlankNameIsRefusedByPaneAndFilter) {
  const char* names[] = {"",
                         "   ",
                         "\t",
                         "\xc2\xa0\xc2\xa0",  // no-break spaces
                         "\xe3\x80\x80",      // ideographic space
                         "\xe2\x80\xa8",      // line separator
                         "\xe2\x80\x8b",      // zero-width space: a character
                         "ann",
                         " \xc2\xa0"
                         "a"};
  for (const char* name : names) {
    SCOPED_TRACE(::testing::PrintToString(std::string(name)));
    bool paneRefuses = IsBlankUserName(Str(name).get());
    for (const char* printTo : {"JRRepeat", "JRReserve", "JRVerify"})
      EXPECT_EQ(!paneRefuses, FilterPrints(printTo, name, "", routing::PINRule{})) << printTo;
  }
}

}  // namespace
}  // namespace panetest
