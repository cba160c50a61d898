// RandomSessionTest.cpp - the loaded bundle driven by long random sessions of clicks,
// keys (surrogate pairs and control keys among them), pastes, syncs both ways, summaries,
// Print and Cancel. After every step the pane keeps its rules: the fields shown are the
// choice's, the PIN holds only PIN characters up to its length, the user name at most 32
// UTF-16 units, and a Sync to the ticket and back changes nothing; after each session the
// live-object counts are back where they began.
//
// Seeded and reproducible. PRINTDIALOG_RANDOM_SEED (default 20261224) seeds the run;
// PRINTDIALOG_RANDOM_SESSIONS (default 2000) says how many sessions, spread over eight
// test cases that CTest runs side by side; a failure names its session, which
// PRINTDIALOG_RANDOM_SESSION=N replays alone, with its steps.
#include <cstdlib>
#include <random>
#include <sstream>

#include "DialogKeys.h"
#include "LiveObjects.h"
#include "PrintDialog.h"

namespace {

class SilentPresenter : public host::DialogPresenter {
 public:
  void beep() override {}
  void alert(const std::string&, const std::string&) override {}
};

long EnvironmentNumber(const char* name, long fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

// The characters random typing draws from: PIN characters and others, letters, marks,
// controls, BMP and astral characters (the latter as surrogate pairs), lone surrogates.
const std::vector<int> kKeyPool = {
    '0',
    '1',
    '3',
    '6',
    '7',
    '9',
    'a',
    'Z',
    ' ',
    '{',
    '}',
    '"',
    '\\',
    ',',
    '=',
    0xE9,
    0x65E5,
    0x2022,
    0xFFFD,
    host::kKeyBackspace,
    host::kKeyDelete,
    host::kKeyLeft,
    host::kKeyRight,
    host::kKeyUp,
    host::kKeyDown,
    host::kKeyTab,
    host::kKeyBacktab,
    ' ',
    0xD83D,
    0xDE00,
    0xDC00,
    1,
    31,
    0x7F,
};
const std::vector<std::string> kPasteTexts = {
    "Ann",
    "1234",
    "12345678",
    "Ann\tLee",
    "\xF0\x9F\x96\xA8 printer",
    std::string(40, 'x'),
    "{x}",
    "Zo\xC3\xAB",
    "",
    "line\nbreak",
    std::string(31, 'y') + "\xF0\x9F\x98\x80",
};
const std::vector<std::string> kClickTitles = {
    "Printer", "Confidential Print", "Repeat Print", "Reserve Print", "Verify Print", "Summary", "Print",
    "Cancel",
};

// What the pane shows, for comparing before and after a round trip through the ticket.
struct Snapshot {
  int value = 0;
  std::vector<std::string> texts;  // each field's clear text
  std::vector<bool> visible;
  bool operator==(const Snapshot&) const = default;
};

std::string ClearText(ControlRef field, bool password) {
  CFStringRef text = nullptr;
  ResType tag = password ? kControlEditTextPasswordCFStringTag : kControlEditTextCFStringTag;
  if (GetControlData(field, 0, tag, sizeof text, &text, nullptr) != noErr || !text) return "";
  std::string utf8;
  CFIndex length = CFStringGetLength(text);
  for (CFIndex i = 0; i < length; ++i) utf8 += std::to_string(CFStringGetCharacterAtIndex(text, i)) + ",";
  CFRelease(text);
  return utf8;
}

Snapshot Take(host::PrintDialog& dialog) {
  Snapshot snapshot;
  host::PaneControls controls = dialog.controls();
  if (controls.radioGroup) snapshot.value = GetControlValue(controls.radioGroup);
  for (const host::FieldControl& field : controls.fields) {
    snapshot.texts.push_back(ClearText(field.field, field.password));
    snapshot.visible.push_back(IsControlVisible(field.field));
  }
  return snapshot;
}

// 'CheckRules()' - "" when the pane keeps its rules now, else what broke.
std::string CheckRules(host::PrintDialog& dialog) {
  host::PaneControls controls = dialog.controls();
  if (!controls.radioGroup || controls.fields.size() != 2) return "the pane's controls are not all there";
  int value = GetControlValue(controls.radioGroup);
  // The visibility table: user name for every held choice, the PIN for Confidential only.
  bool wantName = value >= 2 && value <= 5, wantPIN = value == 2;
  const host::FieldControl& name = controls.fields[0];
  const host::FieldControl& pin = controls.fields[1];
  if (IsControlVisible(name.field) != wantName || (name.label && IsControlVisible(name.label) != wantName))
    return "the user-name field's visibility does not match choice " + std::to_string(value);
  if (IsControlVisible(pin.field) != wantPIN || (pin.label && IsControlVisible(pin.label) != wantPIN))
    return "the PIN field's visibility does not match choice " + std::to_string(value);

  CFStringRef text = nullptr;
  if (GetControlData(pin.field, 0, kControlEditTextPasswordCFStringTag, sizeof text, &text, nullptr) ==
          noErr &&
      text) {
    CFIndex length = CFStringGetLength(text);
    bool inRange = true;
    for (CFIndex i = 0; i < length; ++i) {
      UniChar c = CFStringGetCharacterAtIndex(text, i);
      inRange &= c >= '1' && c <= '6';
    }
    CFRelease(text);
    if (length > 4) return "the PIN holds " + std::to_string(length) + " characters";
    if (!inRange) return "the PIN holds a character outside 1-6";
  }
  if (GetControlData(name.field, 0, kControlEditTextCFStringTag, sizeof text, &text, nullptr) == noErr &&
      text) {
    CFIndex length = CFStringGetLength(text);
    CFRelease(text);
    if (length > 32) return "the user name holds " + std::to_string(length) + " UTF-16 units";
  }
  return "";
}

// 'RunSession()' - One random session; "" or what went wrong, with the steps taken.
std::string RunSession(unsigned seed, long index) {
  std::mt19937 random(seed ^ static_cast<unsigned>(index * 2654435761u));
  auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  std::ostringstream steps;
  host::DialogSettings options;
  options.pluginsDir = TEST_PLUGIN_DIR;
  host::DialogSession session;
  std::string error;
  if (!session.open(options, error)) return "no session: " + error;
  SilentPresenter presenter;
  host::PrintDialog dialog(options, session, presenter);
  if (!dialog.open(error)) return "no dialog: " + error;
  dialog.showPane(true);

  std::string broken;
  const int length = 20 + static_cast<int>(pick(60));
  for (int step = 0; step < length && broken.empty(); ++step) {
    switch (pick(10)) {
      case 0:
      case 1: {
        const std::string& title = kClickTitles[pick(kClickTitles.size() - (pick(8) == 0 ? 0 : 2))];
        steps << "click " << title << "; ";
        if (title == "Summary")
          dialog.summary();
        else
          dialog.click(title);
        break;
      }
      case 2:
      case 3:
      case 4: {
        int count = 1 + static_cast<int>(pick(8));
        steps << "keys";
        for (int i = 0; i < count; ++i) {
          int code = kKeyPool[pick(kKeyPool.size())];
          steps << ' ' << code;
          dialog.key(code);
        }
        steps << "; ";
        break;
      }
      case 5: {
        size_t which = pick(kPasteTexts.size());
        steps << "paste #" << which << "; ";
        dialog.paste(kPasteTexts[which]);
        break;
      }
      case 6: {
        steps << "sync round trip; ";
        Snapshot before = Take(dialog);
        dialog.sync(false);
        dialog.sync(true);
        if (!(Take(dialog) == before)) broken = "a Sync to the ticket and back changed the pane";
        break;
      }
      case 7:
        steps << "sync pane; ";
        dialog.sync(true);
        break;
      case 8:
        steps << "summary; ";
        dialog.summary();
        break;
      case 9:
        steps << "focus; ";
        dialog.key(pick(2) ? host::kKeyTab : host::kKeyBacktab);
        break;
    }
    if (broken.empty()) broken = CheckRules(dialog);
    if (dialog.outcome() == host::DialogOutcome::PrintRequested) {
      steps << "print; ";
      dialog.print();
      break;
    }
    if (dialog.outcome() == host::DialogOutcome::Cancelled) break;
  }
  dialog.close(host::kDialogCancelledStatus);
  return broken.empty() ? "" : broken + "\n  steps: " + steps.str();
}

constexpr int kShards = 8;

class RandomSessionTest : public ::testing::TestWithParam<int> {};

TEST_P(RandomSessionTest, ThePaneKeepsItsRulesWhateverTheUserDoes) {
  SKIP_UNLESS_BUNDLE_BUILT();
  const unsigned seed = static_cast<unsigned>(EnvironmentNumber("PRINTDIALOG_RANDOM_SEED", 20261224));
  const long sessions = EnvironmentNumber("PRINTDIALOG_RANDOM_SESSIONS", 2000);
  const long only = EnvironmentNumber("PRINTDIALOG_RANDOM_SESSION", -1);
  CFIndex live = PTGetLiveObjectCount();
  CFIndex toolbox = PTGetLiveToolboxObjectCount();
  long ran = 0;
  // This case's sessions: every kShards-th, from its own number on.
  for (long index = GetParam(); index < sessions; index += kShards) {
    if (only >= 0 && index != only) continue;
    std::string broken = RunSession(seed, index);
    ASSERT_EQ(broken, "") << "seed " << seed << ", session " << index
                          << " (replay: PRINTDIALOG_RANDOM_SEED=" << seed
                          << " PRINTDIALOG_RANDOM_SESSION=" << index << ")";
    ASSERT_EQ(PTGetLiveObjectCount(), live) << "session " << index << " leaked CF objects";
    ASSERT_EQ(PTGetLiveToolboxObjectCount(), toolbox) << "session " << index << " leaked toolbox objects";
    ++ran;
  }
  RecordProperty("sessions", static_cast<int>(ran));
}

INSTANTIATE_TEST_SUITE_P(Shards, RandomSessionTest, ::testing::Range(0, kShards));

}  // namespace
