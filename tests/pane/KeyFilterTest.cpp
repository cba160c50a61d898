// KeyFilterTest.cpp - keys typed into the pane's fields pass their filters or are blocked
// with one beep each.
#include "KeyFilters.h"
#include "PaneHarness.h"

namespace panetest {
namespace {

class KeyFilter : public PaneTest {
 protected:
  // Give the field text without going through its filter.
  void Fill(ControlRef field, const std::string& text) {
    auto string = Str(text);
    CFStringRef raw = string.get();
    ASSERT_EQ(SetControlData(field, 0, kControlEditTextCFStringTag, sizeof raw, &raw), noErr);
  }
  // The filter's answer for one key, and whether exactly one beep came with a block.
  ControlKeyFilterResult Judge(ControlKeyFilterProcPtr filter, ControlRef field, SInt16 c) {
    CFIndex beeps = PTGetBeepCount();
    SInt16 keyCode = 0x7F, charCode = c;
    EventModifiers modifiers = 0;
    ControlKeyFilterResult result = filter(field, &keyCode, &charCode, &modifiers);
    EXPECT_EQ(PTGetBeepCount() - beeps, result ? 0 : 1) << "key " << c;
    EXPECT_EQ(charCode, c);
    EXPECT_EQ(keyCode, 0x7F);
    return result;
  }
  // The filter the bundle attached to a field.
  ControlKeyFilterProcPtr Attached(ControlRef field) {
    ControlKeyFilterUPP filter = nullptr;
    EXPECT_EQ(GetControlData(field, 0, kControlEditTextKeyFilterTag, sizeof filter, &filter, nullptr), noErr);
    return filter ? filter : PINFilter;
  }
  ControlRef pin() { return record_->PrivateCodeFieldControl; }
  ControlRef user() { return record_->UserNameFieldControl; }
};

const SInt16 kMotionKeys[] = {8, 28, 29, 30, 31};

TEST_F(KeyFilter, PINFieldAcceptsOnlyItsRangeWhenEmpty) {
  ASSERT_TRUE(OpenPane());
  for (SInt16 c = 1; c < 128; ++c) {
    bool motion = c == 8 || (c >= 28 && c <= 31);
    bool expected = (c >= '1' && c <= '6') || motion;
    EXPECT_EQ(Judge(Attached(pin()), pin(), c), expected ? 1 : 0) << "key " << c;
  }
}

TEST_F(KeyFilter, FullPINFieldPassesOnlyMotionKeys) {
  ASSERT_TRUE(OpenPane());
  Fill(pin(), "1234");
  for (SInt16 c : {SInt16('1'), SInt16('6'), SInt16('3')}) EXPECT_EQ(Judge(Attached(pin()), pin(), c), 0);
  for (SInt16 c : kMotionKeys) EXPECT_EQ(Judge(Attached(pin()), pin(), c), 1);
  for (SInt16 c : {SInt16(9), SInt16(13), SInt16(3), SInt16(127)})
    EXPECT_EQ(Judge(Attached(pin()), pin(), c), 0) << "not a motion key: " << c;
  // The length is taken before a selection would be replaced.
  ControlEditTextSelectionRec all = {0, 4};
  SetControlData(pin(), 0, kControlEditTextSelectionTag, sizeof all, &all);
  EXPECT_EQ(Judge(Attached(pin()), pin(), '2'), 0);
}

TEST_F(KeyFilter, TypingThroughTheControlManagerStopsAtThePINLength) {
  ASSERT_TRUE(OpenPane());
  ClickChoice(1);
  Type(pin(), "1297a63");
  EXPECT_EQ(FieldText(pin(), kControlEditTextPasswordCFStringTag), "1263");
  EXPECT_EQ(PTGetBeepCount(), 3);
  EXPECT_EQ(HandleControlKey(pin(), 0, 8, 0), kControlEditTextPart);  // backspace
  EXPECT_EQ(FieldText(pin(), kControlEditTextPasswordCFStringTag), "126");
}

TEST_F(KeyFilter, RuleTitleDecidesTheRange) {
  ASSERT_TRUE(OpenPane());
  struct {
    const char* title;
    const char* typed;
    const char* kept;
  } cases[] = {
      {"\x03"
       "619",
       "1928374650", "192837"},  // six characters from 1 to 9
      {"\x03"
       "461",
       "1234", ""},  // low after high: nothing but motion keys
      {"\x03"
       "016",
       "123", ""},  // length 0
      {"\x03"
       "5AF",
       "A1bFC", "AFC"},
  };
  for (const auto& c : cases) {
    SetControlTitle(pin(), reinterpret_cast<const unsigned char*>(c.title));
    Fill(pin(), "");
    ClickChoice(1);
    Type(pin(), c.typed);
    EXPECT_EQ(FieldText(pin(), kControlEditTextPasswordCFStringTag), c.kept) << c.title + 1;
  }
}

TEST_F(KeyFilter, PINFilterWithoutRulesPassesOnlyMotionKeys) {
  ASSERT_TRUE(OpenPane());
  SetControlTitle(pin(), reinterpret_cast<const unsigned char*>(""));
  EXPECT_EQ(Judge(Attached(pin()), pin(), '1'), 0);
  EXPECT_EQ(Judge(Attached(pin()), pin(), 0), 0);
  EXPECT_EQ(Judge(Attached(pin()), pin(), 28), 1);
}

TEST_F(KeyFilter, SixDigitPPDTypesSixDigits) {
  ASSERT_TRUE(OpenPane("KorvaneSixDigit.ppd"));
  ClickChoice(1);
  Type(pin(), "98765432");
  EXPECT_EQ(FieldText(pin(), kControlEditTextPasswordCFStringTag), "987654");
}

TEST_F(KeyFilter, UserNameStopsAtThirtyTwoCharacters) {
  ASSERT_TRUE(OpenPane());
  Fill(user(), std::string(31, 'a'));
  EXPECT_EQ(Judge(Attached(user()), user(), 'b'), 1);
  Fill(user(), std::string(32, 'a'));
  for (SInt16 c : {SInt16('b'), SInt16(' '), SInt16(9), SInt16(13), SInt16(27), SInt16(127)})
    EXPECT_EQ(Judge(Attached(user()), user(), c), 0) << c;
  for (SInt16 c : kMotionKeys) EXPECT_EQ(Judge(Attached(user()), user(), c), 1);
  Fill(user(), "");
  for (SInt16 c = 0; c < 128; ++c) EXPECT_EQ(Judge(Attached(user()), user(), c), 1) << c;
}

TEST_F(KeyFilter, TypingAUserNameKeepsThirtyTwoCharacters) {
  ASSERT_TRUE(OpenPane());
  ClickChoice(2);
  Type(user(), std::string(40, 'x'));
  EXPECT_EQ(FieldText(user()), std::string(32, 'x'));
  EXPECT_EQ(PTGetBeepCount(), 8);
}

// A character outside the BMP comes as two keys (U+1F600: D83D, then DE00). The field
// takes both or neither, and Backspace takes both away again.
TEST_F(KeyFilter, UserNameTakesASurrogatePairWhole) {
  const std::string emoji = "\xF0\x9F\x98\x80";
  struct Case {
    size_t filled;
    std::vector<SInt16> keys;
    std::string text;  // after the filled 'a's
    CFIndex beeps;
  } cases[] = {
      {30, {SInt16(0xD83D), SInt16(0xDE00)}, emoji, 0},  // the pair ends at 32 units
      {31, {SInt16(0xD83D), SInt16(0xDE00)}, "", 2},     // no room for both halves
      {0, {SInt16(0xDE00)}, "", 1},                      // a second half alone
      {0, {SInt16(0xD83D), SInt16(0xDE00), SInt16(0xDE00)}, emoji, 1},
      {0, {SInt16(0xD83D), SInt16(0xDE00), 8}, "", 0},  // Backspace deletes the whole pair
      {29, {SInt16(0xD83D), SInt16(0xDE00), 'b', 'c'}, emoji + "b", 1},
  };
  ASSERT_TRUE(OpenPane());
  ClickChoice(2);
  for (const Case& c : cases) {
    Fill(user(), std::string(c.filled, 'a'));
    SetKeyboardFocus(window_, user(), kControlEditTextPart);
    CFIndex beeps = PTGetBeepCount();
    for (SInt16 key : c.keys) Key(user(), key);
    EXPECT_EQ(FieldText(user()), std::string(c.filled, 'a') + c.text) << c.filled << " " << c.keys.size();
    EXPECT_EQ(PTGetBeepCount() - beeps, c.beeps) << c.filled << " " << c.keys.size();
  }
}

// The room that a first half found can be taken by a paste before the caret: the second
// half then finds none, and the name stays at 32 units (a random session found it).
TEST_F(KeyFilter, SecondHalfNeedsRoomThatAPasteMayHaveTaken) {
  ASSERT_TRUE(OpenPane());
  ClickChoice(2);
  Fill(user(), std::string(29, 'a'));
  SetKeyboardFocus(window_, user(), kControlEditTextPart);
  Key(user(), SInt16(0xD83D));  // room for both halves: 3 units left
  ControlEditTextSelectionRec start = {0, 0};
  ASSERT_EQ(SetControlData(user(), 0, kControlEditTextSelectionTag, sizeof start, &start), noErr);
  PasteInto(user(), Str("xx").get());
  ControlEditTextSelectionRec end = {32, 32};
  ASSERT_EQ(SetControlData(user(), 0, kControlEditTextSelectionTag, sizeof end, &end), noErr);
  CFIndex beeps = PTGetBeepCount();
  Key(user(), SInt16(0xDE00));
  EXPECT_EQ(PTGetBeepCount() - beeps, 1);
  CFStringRef text = nullptr;
  ASSERT_EQ(GetControlData(user(), 0, kControlEditTextCFStringTag, sizeof text, &text, nullptr), noErr);
  EXPECT_EQ(CFStringGetLength(text), 32);
  CFRelease(text);
}

// A paste into the user name keeps what typing could have put there: no control
// characters, and no more than 32 units, cut between characters.
TEST_F(KeyFilter, UserNamePasteKeepsWhatTheFieldAdmits) {
  const std::string emoji = "\xF0\x9F\x98\x80";
  struct Case {
    const char* name;
    std::string before;
    SInt16 selStart, selEnd;
    std::string pasted;
    std::string after;
    CFIndex beeps;
  } cases[] = {
      {"fits", "Ann", 3, 3, " Lee", "Ann Lee", 0},
      {"forty characters", "", 0, 0, std::string(40, 'x'), std::string(32, 'x'), 1},
      {"newline and tab", "", 0, 0, "Ann\nLee\t", "AnnLee", 1},
      {"at the caret", "AnLee", 2, 2, "n ", "Ann Lee", 0},
      {"over a selection", "Bob", 0, 3, "Ann", "Ann", 0},
      {"selection makes room", std::string(32, 'a'), 0, 2, "bc", "bc" + std::string(30, 'a'), 0},
      {"full field", std::string(32, 'a'), 32, 32, "b", std::string(32, 'a'), 1},
      {"pair does not fit", std::string(31, 'a'), 31, 31, emoji + "b", std::string(31, 'a'), 1},
      {"pair fits", std::string(30, 'a'), 30, 30, emoji, std::string(30, 'a') + emoji, 0},
  };
  ASSERT_TRUE(OpenPane());
  ClickChoice(2);
  for (const Case& c : cases) {
    Fill(user(), c.before);
    ControlEditTextSelectionRec selection = {c.selStart, c.selEnd};
    ASSERT_EQ(SetControlData(user(), 0, kControlEditTextSelectionTag, sizeof selection, &selection), noErr);
    CFIndex beeps = PTGetBeepCount();
    PasteInto(user(), Str(c.pasted).get());
    EXPECT_EQ(FieldText(user()), c.after) << c.name;
    EXPECT_EQ(PTGetBeepCount() - beeps, c.beeps) << c.name;
  }
  // Other commands still reach the field.
  Fill(user(), "Ann");
  HICommand selectAll = {};
  selectAll.commandID = kHICommandSelectAll;
  ProcessHICommandInWindow(window_, &selectAll);
  ControlEditTextSelectionRec selection = {};
  GetControlData(user(), 0, kControlEditTextSelectionTag, sizeof selection, &selection, nullptr);
  EXPECT_EQ(selection.selEnd - selection.selStart, 3);
}

TEST_F(KeyFilter, GeneralFilterStopsAtFortyFive) {
  ASSERT_TRUE(OpenPane());
  Fill(user(), std::string(44, 'a'));
  EXPECT_EQ(Judge(GeneralMaxInterruptHandler, user(), 'z'), 1);
  Fill(user(), std::string(45, 'a'));
  EXPECT_EQ(Judge(GeneralMaxInterruptHandler, user(), 'z'), 0);
  EXPECT_EQ(Judge(GeneralMaxInterruptHandler, user(), 8), 1);
}

TEST_F(KeyFilter, ModifiersDoNotChangeTheVerdict) {
  ASSERT_TRUE(OpenPane());
  SInt16 keyCode = 0, charCode = '9';
  EventModifiers modifiers = 0x0100 | 0x0800 | 0x1000;  // command, option, control
  EXPECT_EQ(Attached(pin())(pin(), &keyCode, &charCode, &modifiers), 0);
  charCode = '3';
  EXPECT_EQ(Attached(pin())(pin(), &keyCode, &charCode, &modifiers), 1);
  EXPECT_EQ(modifiers, 0x0100 | 0x0800 | 0x1000);
}

TEST_F(KeyFilter, AttachingAFilterNeedsAFieldAndAFilter) {
  ASSERT_TRUE(OpenPane());
  EXPECT_EQ(SetEditTextKeyFilter(nullptr, PINFilter), paramErr);
  EXPECT_EQ(SetEditTextKeyFilter(user(), nullptr), paramErr);
  EXPECT_NE(Attached(pin()), Attached(user()));
}

}  // namespace
}  // namespace panetest
