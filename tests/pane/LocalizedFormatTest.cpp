// LocalizedFormatTest.cpp - a translated format is used only when it takes the objects
// that the pane passes; any other translation gives way to the development-language text.
#include "Localized.h"
#include "PINRules.h"
#include "PaneHarness.h"
#include "TempBundle.h"

namespace panetest {
namespace {

TEST(ObjectFormat, TakesOnlyObjectsAtPositionsOneToThree) {
  struct Case {
    const char* format;
    bool accepted;
  } cases[] = {
      {"PIN(####, %@-%@):", true},
      {"%@ %@ %@", true},
      {"%3$@ (%1$@-%2$@)", true},
      {"100%% %@", true},
      {"no argument", true},
      {"%4$@", false},
      {"%10$s", false},
      {"%s", false},
      {"%d", false},
      {"%@%@%@%@", false},
      {"%1$@ %@", false},
      {"%0$@", false},
      {"%99999999999999999999$@", false},
      {"%1$", false},
      {"trailing %", false},
      {"%-@", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsObjectFormat(Str(c.format).get(), 3), c.accepted) << c.format;
  EXPECT_FALSE(IsObjectFormat(nullptr, 3));
}

class LocalizedFormat : public PaneTest {
 protected:
  // A bundle of its own whose English table maps both of the pane's formats to value.
  std::unique_ptr<TempBundle> BundleTranslating(const std::string& value) {
    auto bundle = std::make_unique<TempBundle>(
        "Translations.bundle", "<key>CFBundleIdentifier</key><string>com.example.translations</string>");
    bundle->write("Contents/Resources/English.lproj/Localizable.strings",
                  "\"PIN(####, %@-%@):\" = \"" + value +
                      "\";\n"
                      "\"Please enter a %@-digit PIN, using the numbers %@-%@.\" = \"" +
                      value + "\";\n");
    return bundle;
  }
};

TEST_F(LocalizedFormat, BrokenTranslationsGiveTheDevelopmentText) {
  ASSERT_TRUE(OpenPane());
  ClickChoice(1);
  Type(record_->UserNameFieldControl, "ann");
  CFBundleRef paneBundle = record_->theBundleRef;
  for (const char* value : {"%4$@", "%10$s", "%s", "%@ %@ %@ %@", "%d-%@"}) {
    auto translations = BundleTranslating(value);
    cf::CFRef<CFBundleRef> bundle = translations->create();
    ASSERT_TRUE(bundle);
    record_->theBundleRef = bundle.get();
    EXPECT_EQ(Text(CreatePINLabelText(record_).get()), "PIN(####, 1-6):") << value;
    PTResetRecorded();
    Click(printButton_);
    EXPECT_EQ(RecordedAlerts(),
              std::vector<std::string>{"Please enter a 4-digit PIN, using the numbers 1-6."})
        << value;
    record_->theBundleRef = paneBundle;
  }
  // A translation that takes the objects by position is used.
  auto translations = BundleTranslating("%3$@ / %1$@..%2$@");
  cf::CFRef<CFBundleRef> bundle = translations->create();
  record_->theBundleRef = bundle.get();
  EXPECT_EQ(Text(CreatePINLabelText(record_).get()), "#### / 1..6");
  record_->theBundleRef = paneBundle;
}

}  // namespace
}  // namespace panetest
