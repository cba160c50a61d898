// ScriptModeTest.cpp - printdialog --script on the built-in sample printer, as automation
// uses it: the whole request of a confidential job, the Print check, refused keys and
// pastes, presets and every exit status.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "LiveObjects.h"
#include "ProgramRunner.h"

namespace {

using ScriptModeTest = LiveObjectsTest;

// The PIN field's text as the events print it: one bullet for each character held. It tells how
// many characters there are but not which ones, so a test that needs the digits themselves has to
// read the ticket file.
const std::string kBullets4 = "\u2022\u2022\u2022\u2022";

// Compares whole lines, so a caller must spell out the complete event with its exact key order and
// spacing. Tests that know just part of an event search the output with find instead.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string Dump(const ProgramResult& r) {
  return "stdout:\n" + r.out + "stderr:\n" + r.err;
}

// Drives one confidential job through the dialog and checks each view of it in turn: the two state
// events, the summary, the ticket event, the closing not-sent event and the saved ticket file. The
// script types the name straight after the click because choosing Confidential Print puts the
// focus in the user-name field; key tab then moves it to the PIN.
TEST_F(ScriptModeTest, ConfidentialRequestFromEndToEnd) {
  SKIP_UNLESS_BUNDLE_BUILT();
  TempFolder temp;
  std::string ticket = temp.file("ticket.plist");
  ProgramResult r = RunPrintDialog({"--sample", "--script", "-", "--ticket-out", ticket},
                                   "# the Overview's request\n"
                                   "click Confidential Print\n"
                                   "state\n"
                                   "type Ann\n"
                                   "key tab\n"
                                   "type 1234\n"
                                   "state\n"
                                   "summary\n"
                                   "sync ticket\n"
                                   "print\n");
  ASSERT_EQ(r.exitStatus, 5) << Dump(r);  // the sample printer is offline: nothing is sent
  std::vector<std::string> lines = r.lines();
  ASSERT_FALSE(lines.empty()) << Dump(r);
  // The pane event has to come before the output of the first script command, so it is checked by
  // position and not just for presence.
  EXPECT_EQ(lines.front(), R"({"event":"pane","status":0,"shown":true})");
  // State before any typing: both fields are visible and empty, and the focus is already on the
  // user name.
  EXPECT_TRUE(
      Has(lines, R"({"event":"state","value":2,"choice":"Confidential Print","focus":"User Name:","fields":[)"
                 R"({"label":"User Name:","visible":true,"enabled":true,"text":""},)"
                 R"({"label":"PIN(####, 1-6):","visible":true,"enabled":true,"text":""}]})"))
      << Dump(r);
  // State after typing: the name is in clear, while the four PIN digits come out as four bullets.
  EXPECT_TRUE(
      Has(lines,
          R"({"event":"state","value":2,"choice":"Confidential Print","focus":"PIN(####, 1-6):","fields":[)"
          R"({"label":"User Name:","visible":true,"enabled":true,"text":"Ann"},)"
          R"({"label":"PIN(####, 1-6):","visible":true,"enabled":true,"text":")" +
              kBullets4 + R"("}]})"))
      << Dump(r);
  // The raw string needs the delimiter j because its text holds a parenthesis followed by a quote,
  // after 1-6, which would end a plain raw string early. The state events have a colon between the
  // two and so do without it. The summary's titles drop the colon that the field labels carry.
  const std::string routingPairs =
      R"j([["Print To","Confidential Print"],["User Name","Ann"],["PIN(####, 1-6)",")j" + kBullets4 +
      R"("]])";
  const std::string featurePairs =
      R"([["Page Size","A4"],["Paper Source","Tray 1"],["Two-Sided","Off"],["Staple","Off"],)"
      R"(["Output Tray","Upper Tray"]])";
  // The event lists the pairs twice: once as a flat list and once grouped by pane. The flat list
  // is built by cutting the last bracket off routingPairs and the first off featurePairs and
  // joining them with a comma, so three routing pairs and five feature pairs become one array of
  // eight.
  EXPECT_TRUE(
      Has(lines, R"({"event":"summary","pairs":)" + routingPairs.substr(0, routingPairs.size() - 1) + "," +
                     featurePairs.substr(1) + R"(,"panes":[{"title":"Job Routing","pairs":)" + routingPairs +
                     R"(},{"title":"Printer Features","pairs":)" + featurePairs +
                     R"(}],"settings":[["Collate","Printer's default"],["Page Order","Printer's default"],)"
                     R"(["Orientation","Printer's default"],["Pages per Sheet","Printer's default"],)"
                     R"(["Scaling","Printer's default"],["Print at","Now"],["Priority","Printer's default"],)"
                     R"(["Billing Information","None"],["Cover Pages","Printer's default"]]})"))
      << Dump(r);
  // What sync ticket wrote, with the keys in alphabetical order. The PIN entry is present at this
  // point, but the event shows it as bullets too.
  EXPECT_TRUE(Has(lines, R"({"event":"ticket","entries":{"JRHOLDKEY":")" + kBullets4 +
                             R"(","JRUSERNAME":"Ann","PrintTo":"JRConf"}})"))
      << Dump(r);
  // The match stops after "nothing was sent: " so that the wording of the reason that follows can
  // change without breaking the test.
  EXPECT_NE(
      lines.back().find(R"({"event":"not-sent","destination":"KorvaneSample","reason":"nothing was sent: )"),
      std::string::npos)
      << Dump(r);
  EXPECT_EQ(r.out.find(R"("event":"printed")"), std::string::npos) << Dump(r);
  // The closing event carries the job's options. The routing choice must be among them and the
  // PIN's key must not, although the ticket event above had both.
  EXPECT_NE(lines.back().find(R"("PrintTo":"JRConf")"), std::string::npos);
  EXPECT_EQ(lines.back().find("JRHOLDKEY"), std::string::npos) << "the PIN is no job option";

  // The PIN never reaches standard output or the error stream, only the private ticket file.
  EXPECT_EQ(r.out.find("1234"), std::string::npos);
  EXPECT_EQ(r.err.find("1234"), std::string::npos);
  // The ticket file is the one place where the PIN is expected in clear, which is why its
  // permissions are checked next.
  std::string saved = temp.read("ticket.plist");
  EXPECT_NE(saved.find("<string>1234</string>"), std::string::npos) << saved;
  EXPECT_NE(saved.find("<string>JRConf</string>"), std::string::npos) << saved;
  struct stat info;
  ASSERT_EQ(stat(ticket.c_str(), &info), 0);
  // The mask drops the file-type bits that stat also returns. 0600 leaves the file readable and
  // writable by its owner alone, as it holds the PIN.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Runs each case in a fresh process. An incomplete job must raise an alert and move the focus to
// the field that needs attention; a complete one must get past the check and end as not sent,
// since the sample printer is offline.
TEST_F(ScriptModeTest, PrintCheckHoldsIncompleteJobsBack) {
  SKIP_UNLESS_BUNDLE_BUILT();
  // In the case with a name but no PIN the script sends no tab, so the focus can reach the PIN
  // field only through the failed check. In the last case a one-digit PIN is left behind in a
  // field that Reserve Print hides; it must not hold the job back.
  static const struct {
    const char* name;
    std::string script;
    std::string alert;  // "" : the job goes through
    // Text expected in the state event after the alert. It is nullptr just where alert is empty,
    // and that branch does not read it.
    const char* focus;
  } kCases[] = {
      {"confidential without a name", "click Confidential Print\nprint\nstate\n",
       R"({"event":"alert","message":"Please enter a user name."})", R"("focus":"User Name:")"},
      {"confidential with a short PIN",
       "click Confidential Print\ntype Ann\nkey tab\ntype 12\nprint\nstate\n",
       R"({"event":"alert","message":"Please enter a 4-digit PIN, using the numbers 1-6."})",
       R"("focus":"PIN(####, 1-6):")"},
      {"confidential with a name but no PIN", "click Confidential Print\ntype Ann\nprint\nstate\n",
       R"({"event":"alert","message":"Please enter a 4-digit PIN, using the numbers 1-6."})",
       R"("focus":"PIN(####, 1-6):")"},
      {"repeat without a name", "click Repeat Print\nprint\nstate\n",
       R"({"event":"alert","message":"Please enter a user name."})", R"("focus":"User Name:")"},
      {"verify with a name", "click Verify Print\ntype Bo\nprint\n", "", nullptr},
      {"printer needs nothing", "click Printer\nprint\n", "", nullptr},
      {"reserve with a name and a stale PIN",
       "click Confidential Print\ntype Cy\nkey tab\ntype 1\nclick Reserve Print\nprint\n", "", nullptr},
  };
  for (const auto& c : kCases) {
    ProgramResult r = RunPrintDialog({"--sample", "--script", "-"}, c.script);
    std::vector<std::string> lines = r.lines();
    // Exit status 5 here means that the print command was accepted and the job got as far as the
    // offline printer, so the check let it through.
    if (c.alert.empty()) {
      EXPECT_EQ(r.exitStatus, 5) << c.name << '\n' << Dump(r);
      ASSERT_FALSE(lines.empty()) << c.name;
      EXPECT_NE(lines.back().find(R"("event":"not-sent")"), std::string::npos) << c.name << '\n' << Dump(r);
      EXPECT_EQ(r.out.find(R"("event":"alert")"), std::string::npos) << c.name;
    } else {
      // An alert does not end the script: the state command after print still runs. The script
      // then runs out without a job, which counts as a cancel, hence status 1 and a cancelled
      // event at the end.
      EXPECT_EQ(r.exitStatus, 1) << c.name << '\n' << Dump(r);
      EXPECT_TRUE(Has(lines, c.alert)) << c.name << '\n' << Dump(r);
      // These scripts ask for the state once, after print, so a match shows where the alert left
      // the focus.
      EXPECT_NE(r.out.find(c.focus), std::string::npos) << c.name << '\n' << Dump(r);
      EXPECT_EQ(r.out.find(R"("event":"printed")"), std::string::npos) << c.name;
      EXPECT_EQ(lines.back(), R"({"event":"cancelled"})") << c.name;
    }
  }
}

// Checks the pane, select and check commands by the events and the exit status. A refusal by the
// dialog beeps and lets the script go on, as with a disabled box or item; a command that names
// something not there ends the script with an error event and status 2.
TEST_F(ScriptModeTest, PaneSelectAndCheckOnThePrinterFeatures) {
  SKIP_UNLESS_BUNDLE_BUILT();
  const std::string features = "pane Printer Features\n";
  // Staple and the output tray depend on each other. With Upper Tray chosen, Staple is disabled
  // and checking it beeps. Once Finisher Tray is selected, Staple can be checked, and from then on
  // US Legal and Upper Tray are listed as disabled. Selecting Upper Tray at that point beeps and
  // leaves Finisher Tray in place.
  static const struct {
    const char* name;
    std::string script;
    int exitStatus;
    std::vector<std::string> expected;  // lines the events must hold
  } kCases[] = {
      {"pane shows the features",
       features + "state\ncancel\n",
       1,
       {R"({"event":"state","value":0,"choice":null,"focus":null,"fields":[],"options":[)"
        R"({"label":"Page Size","enabled":true,"value":"A4","disabled":[]},)"
        R"({"label":"Paper Source","enabled":true,"value":"Tray 1","disabled":[]},)"
        R"({"label":"Two-Sided","enabled":true,"value":"Off","disabled":[]},)"
        R"({"label":"Staple","enabled":false,"value":"off"},)"
        R"({"label":"Output Tray","enabled":true,"value":"Upper Tray","disabled":[]}]})"}},
      {"pane back to the routing",
       features + "pane Job Routing\nclick Repeat Print\ntype Bo\nprint\n",
       5,
       {R"("JRUSERNAME":"Bo","PrintTo":"JRRepeat")"}},
      {"an unknown pane",
       "pane Nope\ncancel\n",
       2,
       {R"({"event":"error","line":1,"message":"no pane titled \"Nope\""})"}},
      {"select on the Summary",
       "pane Summary\nselect Page Size A4\ncancel\n",
       2,
       {R"({"event":"error","line":2,"message":"no pane is on view"})"}},
      {"select on a pane without popups",
       "select Page Size A4\ncancel\n",
       2,
       {R"({"event":"error","line":1,"message":"no popup and item in \"Page Size A4\""})"}},
      {"select an unknown item",
       features + "select Output Tray Lower Tray\ncancel\n",
       2,
       {R"({"event":"error","line":2,"message":"no popup and item in \"Output Tray Lower Tray\""})"}},
      {"select and check reach the job",
       features + "select Output Tray Finisher Tray\ncheck Staple\nstate\nprint\n",
       5,
       {R"({"label":"Page Size","enabled":true,"value":"A4","disabled":["US Legal"]},)",
        R"({"label":"Staple","enabled":true,"value":"on"},)",
        R"({"label":"Output Tray","enabled":true,"value":"Finisher Tray","disabled":["Upper Tray"]}]})"}},
      {"a disabled check box beeps",
       features + "check Staple\nstate\ncancel\n",
       1,
       {R"({"event":"beep"})", R"({"label":"Staple","enabled":false,"value":"off"},)"}},
      {"a disabled item beeps",
       features + "select Output Tray Finisher Tray\ncheck Staple\n" +
           "select Output Tray Upper Tray\nstate\ncancel\n",
       1,
       {R"({"event":"beep"})",
        R"({"label":"Output Tray","enabled":true,"value":"Finisher Tray","disabled":["Upper Tray"]}]})"}},
  };
  for (const auto& c : kCases) {
    ProgramResult r = RunPrintDialog({"--sample", "--script", "-"}, c.script);
    EXPECT_EQ(r.exitStatus, c.exitStatus) << c.name << '\n' << Dump(r);
    // An expected text may be a complete event or a fragment, but it has to lie within a single
    // line of the output.
    for (const std::string& text : c.expected) {
      bool found = Has(r.lines(), text);
      for (const std::string& line : r.lines()) found = found || line.find(text) != std::string::npos;
      EXPECT_TRUE(found) << c.name << ": " << text << '\n' << Dump(r);
    }
  }
  // What select and check chose reaches the job's options as the PPD's own keywords (the
  // offline sample printer sends nothing, exit status 5).
  ProgramResult printed = RunPrintDialog(
      {"--sample", "--script", "-"},
      features + "select Output Tray Finisher Tray\ncheck Staple\nselect Two-Sided Short Edge\nprint\n");
  ASSERT_EQ(printed.exitStatus, 5) << Dump(printed);
  // The titles on view turn into keywords: Short Edge becomes DuplexTumble, Staple becomes
  // KVStaple with True, and Finisher Tray becomes Finisher. JRUSERNAME is there with an empty
  // value although the script did not touch the routing pane.
  EXPECT_NE(printed.lines().back().find(
                R"("Duplex":"DuplexTumble","JRUSERNAME":"","KVStaple":"True","OutputBin":"Finisher")"),
            std::string::npos)
      << Dump(printed);
}

// Mixes accepted and refused input in both fields, then checks the number of beeps and the final
// texts. The name field takes the paste that the PIN field refuses.
TEST_F(ScriptModeTest, RefusedKeysAndPastesBeepAndChangeNothing) {
  SKIP_UNLESS_BUNDLE_BUILT();
  ProgramResult r = RunPrintDialog({"--sample", "--script", "-"},
                                   "click Confidential Print\n"
                                   "paste Ann\n"  // the user-name field takes a paste
                                   "key tab\n"
                                   "type 17\n"     // 7 is outside 1-6
                                   "paste 2345\n"  // the PIN field takes no paste
                                   "type 234\n"
                                   "type 5\n"  // a fifth character
                                   "state\n"
                                   "cancel\n");
  ASSERT_EQ(r.exitStatus, 1) << Dump(r);
  std::vector<std::string> lines = r.lines();
  // The three beeps are the 7, the paste and the 5. The 1 is taken and the 7 refused; the paste is
  // refused as a whole with one beep, not one for each character; 2, 3 and 4 fill the field to
  // four; the 5 finds it full.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), R"({"event":"beep"})"), 3) << Dump(r);
  EXPECT_NE(r.out.find(R"({"label":"User Name:","visible":true,"enabled":true,"text":"Ann"})"),
            std::string::npos)
      << Dump(r);
  // Four bullets show that the refused input added nothing: the 1 and the 234 alone make up the
  // length.
  EXPECT_NE(
      r.out.find(R"({"label":"PIN(####, 1-6):","visible":true,"enabled":true,"text":")" + kBullets4 + "\"}"),
      std::string::npos)
      << Dump(r);
  EXPECT_EQ(lines.back(), R"({"event":"cancelled"})");
}

// Choosing Printer hides both fields. The name typed before stays in its field, but the focus is
// gone, so the next type command has nowhere to go.
TEST_F(ScriptModeTest, HiddenFieldLosesTheFocusAndKeepsItsText) {
  SKIP_UNLESS_BUNDLE_BUILT();
  ProgramResult r =
      RunPrintDialog({"--sample", "--script", "-"},
                     "click Confidential Print\ntype Ann\nclick Printer\nstate\ntype x\ncancel\n");
  EXPECT_EQ(r.exitStatus, 2) << Dump(r);
  EXPECT_TRUE(Has(r.lines(), R"({"event":"state","value":1,"choice":"Printer","focus":null,"fields":[)"
                             R"({"label":"User Name:","visible":false,"enabled":false,"text":"Ann"},)"
                             R"({"label":"PIN(####, 1-6):","visible":false,"enabled":false,"text":""}]})"))
      << Dump(r);
  EXPECT_TRUE(
      Has(r.lines(), R"({"event":"error","line":5,"message":"no text field has the keyboard focus"})"))
      << Dump(r);
}

// Checks that the pane's titles follow the language option while the choice's number stays the
// same.
TEST_F(ScriptModeTest, LanguagesTranslateThePane) {
  SKIP_UNLESS_BUNDLE_BUILT();
  // The English run is the control: it shows that the title searched for below does appear when no
  // language is given, so its absence later means something.
  ProgramResult english = RunPrintDialog({"--sample", "--script", "-"}, "state\n");
  ASSERT_NE(english.out.find(R"("choice":"Printer")"), std::string::npos) << Dump(english);
  // The last entry is a list of two languages. It must behave like Japanese alone, with the second
  // language not bringing the English titles back.
  for (const char* language : {"French", "German", "Japanese", "Japanese,English"}) {
    ProgramResult r = RunPrintDialog({"--sample", "--script", "-", "--lang", language},
                                     "state\nclick Confidential Print\n");
    EXPECT_EQ(r.exitStatus, 2) << language << '\n' << Dump(r);  // the English title is not shown
    EXPECT_NE(r.out.find(R"("event":"state","value":1,"choice":")"), std::string::npos) << language << '\n'
                                                                                        << Dump(r);
    EXPECT_EQ(r.out.find(R"("choice":"Printer")"), std::string::npos) << language << '\n' << Dump(r);
    EXPECT_NE(r.out.find("1-6"), std::string::npos) << language << '\n'
                                                    << Dump(r);  // the PIN label keeps its rules
  }
}

// The set commands write ticket entries directly, as another pane could, and sync pane then loads
// them into the controls.
TEST_F(ScriptModeTest, EntriesOfAnotherPaneLoadIntoThePane) {
  SKIP_UNLESS_BUNDLE_BUILT();
  ProgramResult r = RunPrintDialog({"--sample", "--script", "-"},
                                   "set PrintTo JRRepeat\n"
                                   "set JRUSERNAME Dee\n"
                                   "sync pane\n"
                                   "state\n"
                                   "set PrintTo jrconf\n"  // case matters: back to Printer
                                   "sync pane\n"
                                   "state\n");
  ASSERT_EQ(r.exitStatus, 1) << Dump(r);
  // The name field is visible and filled, yet the focus is null: loading from the ticket does not
  // move the focus, whereas a click on the same choice does.
  EXPECT_NE(
      r.out.find(
          R"({"event":"state","value":3,"choice":"Repeat Print","focus":null,"fields":[{"label":"User Name:","visible":true,"enabled":true,"text":"Dee"},)"),
      std::string::npos)
      << Dump(r);
  // The first state event has the value 3, so a match with the value 1 can come only from the
  // second one, after the misspelt entry was loaded.
  EXPECT_NE(r.out.find(R"({"event":"state","value":1,"choice":"Printer")"), std::string::npos) << Dump(r);
}

// Saves a preset from a complete confidential job, loads it in a second process, and then tries a
// preset that was written by hand with a PIN in it.
TEST_F(ScriptModeTest, PresetsKeepChoiceAndNameButNeverThePIN) {
  SKIP_UNLESS_BUNDLE_BUILT();
  TempFolder temp;
  std::string preset = temp.file("preset.plist");
  ProgramResult saved = RunPrintDialog({"--sample", "--script", "-", "--save-preset", preset},
                                       "click Confidential Print\ntype Ann\nkey tab\ntype 1234\nprint\n");
  // The preset is written although the job itself was not sent, so status 5 is the expected result
  // of the saving run.
  ASSERT_EQ(saved.exitStatus, 5) << Dump(saved);
  std::string text = temp.read("preset.plist");
  EXPECT_NE(text.find("<string>JRConf</string>"), std::string::npos) << text;
  EXPECT_NE(text.find("<string>Ann</string>"), std::string::npos) << text;
  // Both the digits and the key are searched for, so that neither the PIN nor an entry for it
  // under another value can slip into the file.
  EXPECT_EQ(text.find("1234"), std::string::npos) << text;
  EXPECT_EQ(text.find("JRHOLDKEY"), std::string::npos) << text;

  ProgramResult loaded = RunPrintDialog({"--sample", "--script", "-", "--preset", preset}, "state\n");
  ASSERT_EQ(loaded.exitStatus, 1) << Dump(loaded);
  // The script has no click, so the choice and the name can only come from the preset. The PIN
  // field is visible, as the choice demands, and empty.
  EXPECT_NE(
      loaded.out.find(R"({"event":"state","value":2,"choice":"Confidential Print","focus":null,"fields":[)"
                      R"({"label":"User Name:","visible":true,"enabled":true,"text":"Ann"},)"
                      R"({"label":"PIN(####, 1-6):","visible":true,"enabled":true,"text":""}]})"),
      std::string::npos)
      << Dump(loaded);

  // A PIN put into a preset by hand is not loaded.
  std::string handMade =
      temp.write("hand.plist",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                 "<key>PrintTo</key><string>JRConf</string><key>JRUSERNAME</key><string>Bo</string>"
                 "<key>JRHOLDKEY</key><string>1234</string></dict></plist>\n");
  ProgramResult hand = RunPrintDialog({"--sample", "--script", "-", "--preset", handMade}, "state\n");
  // The visible PIN field proves that the preset was read and its JRConf applied; the PIN alone
  // was left out.
  EXPECT_NE(hand.out.find(R"({"label":"PIN(####, 1-6):","visible":true,"enabled":true,"text":""})"),
            std::string::npos)
      << Dump(hand);
}

// Saves the finisher tray and the staple choice and checks that a new process shows them together
// with the conflicts they cause.
TEST_F(ScriptModeTest, PresetsKeepThePrinterFeaturesChoices) {
  SKIP_UNLESS_BUNDLE_BUILT();
  TempFolder temp;
  std::string preset = temp.file("preset.plist");
  ProgramResult saved =
      RunPrintDialog({"--sample", "--script", "-", "--save-preset", preset},
                     "pane Printer Features\nselect Output Tray Finisher Tray\ncheck Staple\nprint\n");
  ASSERT_EQ(saved.exitStatus, 5) << Dump(saved);
  std::string text = temp.read("preset.plist");
  EXPECT_NE(text.find("<key>OutputBin</key>"), std::string::npos) << text;
  EXPECT_NE(text.find("<key>KVStaple</key>"), std::string::npos) << text;

  // Loaded before the panes are built: the pane marks and shows them, conflicts included.
  ProgramResult loaded =
      RunPrintDialog({"--sample", "--script", "-", "--preset", preset}, "pane Printer Features\nstate\n");
  ASSERT_EQ(loaded.exitStatus, 1) << Dump(loaded);
  EXPECT_NE(
      loaded.out.find(
          R"({"label":"Staple","enabled":true,"value":"on"},)"
          R"({"label":"Output Tray","enabled":true,"value":"Finisher Tray","disabled":["Upper Tray"]}]})"),
      std::string::npos)
      << Dump(loaded);
  // Checked apart from the two options above because other options stand between them in the
  // event. US Legal is disabled although this run selected nothing itself, so the conflict follows
  // from the loaded choices.
  EXPECT_NE(loaded.out.find(R"({"label":"Page Size","enabled":true,"value":"A4","disabled":["US Legal"]})"),
            std::string::npos)
      << Dump(loaded);
}

// A preset obeys the rules that the user-name field keeps for typing and pasting: at
// most 32 UTF-16 units, no control characters. A longer one is refused, not cut.
TEST_F(ScriptModeTest, PresetUserNameObeysTheFieldsRules) {
  SKIP_UNLESS_BUNDLE_BUILT();
  // The limit counts UTF-16 units, not characters: 30 letters and one astral character make 30 + 2
  // = 32 units and just fit. The long case has 33 * 1024 = 33792 characters, the number its
  // message must give.
  static const struct {
    const char* name;
    std::string userName;
    const char* refusal;  // nullptr: loaded
  } kCases[] = {
      {"32 characters", std::string(32, 'a'), nullptr},
      {"31 characters and an astral one", std::string(30, 'a') + "\U0001F5A8", nullptr},
      {"33 characters", std::string(33, 'a'),
       "the user name (JRUSERNAME) is 33 characters long; the field takes at most 32"},
      {"33 KB", std::string(33 * 1024, 'x'),
       "the user name (JRUSERNAME) is 33792 characters long; the field takes at most 32"},
      {"a tab", "Ann\tLee",
       "the user name (JRUSERNAME) holds a control character, which the field does not take"},
  };
  for (const auto& c : kCases) {
    TempFolder temp;
    std::string preset =
        temp.write("preset.plist",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                   "<key>PrintTo</key><string>JRRepeat</string><key>JRUSERNAME</key><string>" +
                       c.userName + "</string></dict></plist>\n");
    ProgramResult r = RunPrintDialog({"--sample", "--script", "-", "--preset", preset}, "state\nprint\n");
    // A name that fits must come through unchanged and also satisfy the Print check, since Repeat
    // Print needs a user name; status 5 shows both steps were passed.
    if (!c.refusal) {
      EXPECT_EQ(r.exitStatus, 5) << c.name << '\n' << Dump(r);
      EXPECT_NE(r.out.find("\"text\":\"" + c.userName + "\""), std::string::npos) << c.name << '\n'
                                                                                  << Dump(r);
      continue;
    }
    EXPECT_EQ(r.exitStatus, 2) << c.name << '\n' << Dump(r);
    // The refusal goes to the error stream and starts with the path of the preset, so the user can
    // tell which file to mend.
    EXPECT_NE(r.err.find("printdialog: " + preset + ": " + c.refusal), std::string::npos) << c.name << '\n'
                                                                                          << Dump(r);
    EXPECT_EQ(r.out.find("\"event\":\"printed\""), std::string::npos) << c.name;
  }
}

// Copies of one bundle load once, from the first folder in name order: the job is what
// the one visible pane shows, and the skipped copies are named in one line.
TEST_F(ScriptModeTest, ABundleIdentifierLoadsOnce) {
  SKIP_UNLESS_BUNDLE_BUILT();
  TempFolder temp;
  // The copies are not made in name order. "JobRouting copy.plugin" sorts first because a space
  // comes before a full stop, so it must be the one that loads although JobRouting.plugin was made
  // before it.
  for (const char* copy : {"JobRouting.plugin", "JobRouting copy.plugin", "Zeta.plugin"})
    std::filesystem::copy(TEST_BUNDLE_DIR, temp.file(copy), std::filesystem::copy_options::recursive);
  ProgramResult r = RunPrintDialog({"--sample", "--script", "-", "--plugins", temp.path()},
                                   "click Confidential Print\ntype Ann\nkey tab\ntype 1234\nprint\n");
  ASSERT_EQ(r.exitStatus, 5) << Dump(r);
  std::vector<std::string> lines = r.lines();
  // One pane event for three copies shows that the other two were not opened as panes of their
  // own.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), R"({"event":"pane","status":0,"shown":true})"), 1)
      << Dump(r);
  EXPECT_NE(lines.back().find(R"("JRUSERNAME":"Ann","PrintTo":"JRConf")"), std::string::npos) << Dump(r);
  EXPECT_NE(r.err.find("printdialog: skipped JobRouting.plugin, Zeta.plugin: the bundle "
                       "com.korvane.print.pde.JobRouting is loaded from JobRouting copy.plugin\n"),
            std::string::npos)
      << Dump(r);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << "the skip and the not-sent line\n" << Dump(r);
}

// Needs no built bundle, hence no skip: the PPD must be refused either way. The error stream is
// compared as a whole, so an additional message would also fail the test.
TEST_F(ScriptModeTest, APPDThatCannotBeReadSaysSo) {
  TempFolder temp;
  std::string ppd = temp.write("broken.ppd", "not a PPD\n");
  ProgramResult r = RunPrintDialog({"--script", "-", "--ppd", ppd}, "cancel\n");
  EXPECT_EQ(r.exitStatus, 2) << Dump(r);
  EXPECT_EQ(r.err,
            "printdialog: cannot make a session for the PPD " + ppd + " (it cannot be read as a PPD)\n");
}

// Pins down the exit statuses that automation relies on: 1 for a cancel, 2 for a bad option,
// script line or input file, 3 when no pane can be loaded, 4 when the job or the ticket file
// cannot be delivered, and 5 when the sample printer sends nothing.
TEST_F(ScriptModeTest, ExitStatuses) {
  SKIP_UNLESS_BUNDLE_BUILT();
  TempFolder temp;
  // file() gives just a path, so the folder has to be made here. It stays empty to provide the
  // case without a pane.
  std::string emptyPlugins = temp.file("plugins");
  ASSERT_EQ(mkdir(emptyPlugins.c_str(), 0700), 0);
  // Cut off in the middle of the dictionary, so it cannot be parsed as a property list.
  std::string badPreset = temp.write("bad.plist", "<plist><dict><key>PrintTo</key>");
  static const struct {
    const char* name;
    std::vector<std::string> args;
    std::string script;
    int status;
  } kCases[] = {
      {"offline: nothing sent", {"--sample", "--script", "-"}, "print\n", 5},
      {"no server answers", {"--script", "-"}, "print\n", 4},
      {"cancelled", {"--sample", "--script", "-"}, "cancel\n", 1},
      {"script ends: cancelled", {"--sample", "--script", "-"}, "state\n", 1},
      {"a line not understood", {"--sample", "--script", "-"}, "state\nfly away\nprint\n", 2},
      {"a button that is not there", {"--sample", "--script", "-"}, "click Fax\n", 2},
      {"typing without a focused field", {"--sample", "--script", "-"}, "type abc\n", 2},
      {"unknown option", {"--fly"}, "", 2},
      {"bad system version", {"--sample", "--script", "-", "--system-version", "ten"}, "", 2},
      {"no terminal and no script", {}, "", 2},
      {"missing script", {"--script", "/nonexistent/script"}, "", 2},
      {"missing document", {"--sample", "--script", "-", "--file", "/nonexistent/doc"}, "print\n", 2},
      {"malformed preset", {"--sample", "--script", "-", "--preset", badPreset}, "print\n", 2},
      {"no pane in the folder", {"--sample", "--script", "-", "--plugins", emptyPlugins}, "print\n", 3},
      {"ticket file cannot be written",
       {"--sample", "--script", "-", "--ticket-out", "/nonexistent/dir/t.plist"},
       "print\n",
       4},
      {"no such queue", {"--script", "-", "--printer", "NoSuchQueue"}, "print\n", 4},
  };
  for (const auto& c : kCases) {
    std::vector<std::pair<std::string, std::string>> env;
    // Matches the unknown-queue case alone. The size is tested first because some cases have fewer
    // than three arguments. Pointing CUPS at a socket that does not exist keeps a print server on
    // the test machine from affecting the result.
    if (c.args.size() > 2 && c.args[2] == "--printer")
      env.push_back({"CUPS_SERVER", temp.file("no-server.sock")});
    ProgramResult r = RunPrintDialog(c.args, c.script, env);
    EXPECT_EQ(r.exitStatus, c.status) << c.name << '\n' << Dump(r);
  }
}

TEST_F(ScriptModeTest, ErrorEventsNameTheLine) {
  SKIP_UNLESS_BUNDLE_BUILT();
  ProgramResult r =
      RunPrintDialog({"--sample", "--script", "-"}, "# comment\n\nstate\nbogus \"x\"\ncancel\n");
  EXPECT_EQ(r.exitStatus, 2) << Dump(r);
  EXPECT_TRUE(Has(r.lines(), R"({"event":"error","line":4,"message":"unknown command \"bogus\""})"))
      << Dump(r);
}

// Help has to work without a built bundle, so there is no skip here.
TEST_F(ScriptModeTest, HelpShowsOptionsAndExamples) {
  ProgramResult r = RunPrintDialog({"--help"});
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_NE(r.out.find("--ticket-out"), std::string::npos);
  EXPECT_NE(r.out.find("Examples:"), std::string::npos);
}

// Keeps the demo script in step with the program: a line that is no longer understood would end it
// with status 2 before it reached the offline printer.
TEST_F(ScriptModeTest, DemoScriptRuns) {
  SKIP_UNLESS_BUNDLE_BUILT();
  ProgramResult r =
      RunPrintDialog({"--sample", "--script", std::string(TEST_SOURCE_DIR) + "/host/script/demo.script"});
  EXPECT_EQ(r.exitStatus, 5) << Dump(r);
  EXPECT_NE(r.out.find(R"("event":"not-sent")"), std::string::npos) << Dump(r);
}

}  // namespace
