// KeysTest.cpp - keys through the focused field's key filter into the field.
#include <vector>

#include "ToolboxFixture.h"

namespace {

// What the filter saw: the key and the field's text length before the key applied.
struct FilterLog {
  // Holds the key as it arrived, before any replacement, so a changed key still logs the original.
  std::vector<SInt16> keys;
  std::vector<CFIndex> lengths;
  // A test sets answer and replacement to steer the filter; a replacement of 0 leaves the key as
  // it is.
  ControlKeyFilterResult answer = kControlKeyFilterPassKey;
  SInt16 replacement = 0;
};
// The filter's arguments carry no pointer to the test, so it reaches the log through this global.
// It must be set before a key goes to a field that has the filter.
FilterLog* gLog = nullptr;

// Reads the field's text while the key is still pending, then logs the key, and only then
// overwrites it. A length of -1 means the field gave no text. The string belongs to the filter,
// which releases it so that the fixture's CF count stays even.
ControlKeyFilterResult loggingFilter(ControlRef control, SInt16*, SInt16* charCode, EventModifiers*) {
  CFStringRef text = nullptr;
  GetControlData(control, 0, kControlEditTextCFStringTag, sizeof text, &text, nullptr);
  gLog->lengths.push_back(text ? CFStringGetLength(text) : -1);
  if (text) CFRelease(text);
  gLog->keys.push_back(*charCode);
  if (gLog->replacement) *charCode = gLog->replacement;
  return gLog->answer;
}

// Gives each test an empty edit field and a fresh log. The filter is not attached by default, so
// tests that don't look at the log exercise the field alone.
class KeysTest : public ToolboxTest {
 protected:
  // The base class comes first because the field is made in the window it creates.
  void SetUp() override {
    ToolboxTest::SetUp();
    gLog = &log;
    field = makeEditField();
  }
  // The global points into this object, so it is cleared before the object goes away.
  void TearDown() override {
    gLog = nullptr;
    ToolboxTest::TearDown();
  }
  void attachFilter() {
    // The tag takes the function pointer as data, so the call gets the address of a variable that
    // holds it and the size of the pointer.
    ControlKeyFilterUPP filter = loggingFilter;
    ASSERT_EQ(noErr, SetControlData(field, 0, kControlEditTextKeyFilterTag, sizeof filter, &filter));
  }
  // Sends one key for each char, so the text has to be ASCII; a UTF-8 character would arrive as
  // several separate keys.
  void type(const char* keys) {
    for (const char* k = keys; *k; ++k) HandleControlKey(field, 0, static_cast<SInt16>(*k), 0);
  }
  ControlEditTextSelectionRec selection() {
    // Starts at -1 so that a failed read cannot pass for a caret at 0.
    ControlEditTextSelectionRec rec{-1, -1};
    EXPECT_EQ(noErr, GetControlData(field, 0, kControlEditTextSelectionTag, sizeof rec, &rec, nullptr));
    return rec;
  }
  void select(SInt16 start, SInt16 end) {
    ControlEditTextSelectionRec rec{start, end};
    ASSERT_EQ(noErr, SetControlData(field, 0, kControlEditTextSelectionTag, sizeof rec, &rec));
  }

  FilterLog log;
  ControlRef field = nullptr;
};

}  // namespace

// The logged lengths 0, 1, 2 show that the filter runs before each character lands. Blocked keys
// are logged too, which makes 3 typed and 2 blocked keys 5 in all.
TEST_F(KeysTest, FilterJudgesEachKeyOnceBeforeTheTextChanges) {
  attachFilter();
  type("abc");
  EXPECT_EQ((std::vector<SInt16>{'a', 'b', 'c'}), log.keys);
  EXPECT_EQ((std::vector<CFIndex>{0, 1, 2}), log.lengths);
  EXPECT_EQ("abc", textOf(field));
  log.answer = kControlKeyFilterBlockKey;
  EXPECT_EQ(kControlNoPart, HandleControlKey(field, 0, 'd', 0));
  // Backspace passes through the filter like a printable key, so blocking it keeps the last
  // character.
  EXPECT_EQ(kControlNoPart, HandleControlKey(field, 0, 8, 0));
  EXPECT_EQ("abc", textOf(field));
  EXPECT_EQ(5u, log.keys.size());
}

TEST_F(KeysTest, FilterMayChangeTheKey) {
  attachFilter();
  log.replacement = 'Z';
  EXPECT_EQ(kControlEditTextPart, HandleControlKey(field, 0, 'a', 0));
  EXPECT_EQ("Z", textOf(field));
}

// Each row gives the text and selection before the key, then the text and caret after it. Offsets
// count UTF-16 units, not bytes: in the 0xE9 row the caret is at 3 although the result is four
// bytes long.
TEST_F(KeysTest, EditingKeys) {
  struct Case {
    const char* start;
    SInt16 selStart, selEnd;
    SInt16 key;
    const char* text;
    SInt16 caret;
  };
  // Where b follows the emoji, the literal is split in two, because a hex escape takes in as many
  // hex digits as follow and b is one.
  const Case cases[] = {
      {"abc", 3, 3, 'd', "abcd", 4},        // printable at the end
      {"abc", 1, 1, 'X', "aXbc", 2},        // printable at the caret
      {"abc", 0, 3, 'X', "X", 1},           // replaces the selection
      {"abc", 3, 3, 8, "ab", 2},            // backspace
      {"abc", 0, 0, 8, "abc", 0},           // backspace at the start
      {"abc", 1, 3, 8, "a", 1},             // backspace deletes the selection
      {"abc", 1, 1, 127, "ac", 1},          // forward delete
      {"abc", 3, 3, 127, "abc", 3},         // forward delete at the end
      {"abc", 0, 2, 127, "c", 0},           // forward delete deletes the selection
      {"abc", 2, 2, 28, "abc", 1},          // left
      {"abc", 0, 0, 28, "abc", 0},          // left at the start
      {"abc", 1, 1, 29, "abc", 2},          // right
      {"abc", 3, 3, 29, "abc", 3},          // right at the end
      {"abc", 2, 2, 30, "abc", 0},          // up: to the start
      {"abc", 1, 1, 31, "abc", 3},          // down: to the end
      {"abc", 3, 3, 9, "abc", 3},           // tab is not text
      {"abc", 3, 3, 13, "abc", 3},          // nor return
      {"ab", 2, 2, 0xE9, "ab\xC3\xA9", 3},  // a non-ASCII character code
      // U+1F600 is the pair D83D DE00: two units, one character.
      {"a\xF0\x9F\x98\x80", 3, 3, 8, "a", 1},  // backspace deletes the whole pair
      {"a\xF0\x9F\x98\x80"
       "b",
       3, 3, 8, "ab", 1},                                       // before a character
      {"a\xF0\x9F\x98\x80", 1, 1, 127, "a", 1},                 // forward delete too
      {"a\xF0\x9F\x98\x80", 3, 3, 28, "a\xF0\x9F\x98\x80", 1},  // left steps over it
      {"a\xF0\x9F\x98\x80", 1, 1, 29, "a\xF0\x9F\x98\x80", 3},  // and right
  };
  // The rows share one field, so each sets its text first and then the selection, whose offsets
  // refer to that text. Both ends must equal the caret afterwards: no key in the table leaves a
  // range selected.
  for (const Case& c : cases) {
    ASSERT_EQ(noErr, setText(field, c.start));
    select(c.selStart, c.selEnd);
    HandleControlKey(field, 0, c.key, 0);
    EXPECT_EQ(c.text, textOf(field)) << c.start << " key " << c.key;
    ControlEditTextSelectionRec rec = selection();
    EXPECT_EQ(c.caret, rec.selStart) << c.start << " key " << c.key;
    EXPECT_EQ(c.caret, rec.selEnd) << c.start << " key " << c.key;
  }
}

// With 1 to 4 selected, left goes to 1 and right to 4, without a further step. Each check reads
// the end that has to move.
TEST_F(KeysTest, LeftAndRightCollapseASelection) {
  ASSERT_EQ(noErr, setText(field, "abcdef"));
  select(1, 4);
  HandleControlKey(field, 0, 28, 0);
  EXPECT_EQ(1, selection().selEnd);
  select(1, 4);
  HandleControlKey(field, 0, 29, 0);
  EXPECT_EQ(4, selection().selStart);
}

// Backspace removes the 6 from the clear text, leaving 125. The plain text tag gives one bullet
// for each remaining character, and a bullet is three bytes in UTF-8.
TEST_F(KeysTest, PasswordFieldTypesClearTextBehindBullets) {
  ControlRef pin = makeEditField(true);
  for (char c : std::string("1256")) HandleControlKey(pin, 0, c, 0);
  HandleControlKey(pin, 0, 8, 0);
  EXPECT_EQ("125", textOf(pin, kControlEditTextPasswordCFStringTag));
  EXPECT_EQ("\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2", textOf(pin));
}

TEST_F(KeysTest, DisabledHiddenAndNonTextControlsTakeNoKeys) {
  attachFilter();
  ASSERT_EQ(noErr, DisableControl(field));
  EXPECT_EQ(kControlNoPart, HandleControlKey(field, 0, 'a', 0));
  // Enabled again before it is hidden, so that the second refusal can come from the visibility
  // alone.
  ASSERT_EQ(noErr, EnableControl(field));
  ASSERT_EQ(noErr, SetControlVisibility(field, false, true));
  EXPECT_EQ(kControlNoPart, HandleControlKey(field, 0, 'a', 0));
  // The refusal comes before the filter is asked, so a control that takes no keys leaves no trace
  // in the log.
  EXPECT_TRUE(log.keys.empty());
  EXPECT_EQ("", textOf(field));
  EXPECT_EQ(kControlNoPart, HandleControlKey(makePushButton(), 0, 'a', 0));
  EXPECT_EQ(kControlNoPart, HandleControlKey(nullptr, 0, 'a', 0));
}

TEST_F(KeysTest, FocusGoesOnlyToEditFieldsOfTheWindow) {
  ControlRef button = makePushButton();
  EXPECT_EQ(errControlDoesntSupportFocus, SetKeyboardFocus(window, button, kControlEditTextPart));
  // A second window tells the two refusals apart: a button cannot take focus even in its own
  // window, while the field can, but not through another window or a null one.
  WindowRef other = nullptr;
  const Rect bounds{0, 0, 100, 100};
  ASSERT_EQ(noErr, CreateNewWindow(kDocumentWindowClass, 0, &bounds, &other));
  EXPECT_EQ(paramErr, SetKeyboardFocus(other, field, kControlEditTextPart));
  EXPECT_EQ(paramErr, SetKeyboardFocus(nullptr, field, kControlEditTextPart));
  DisposeWindow(other);
  ASSERT_EQ(noErr, SetKeyboardFocus(window, field, kControlEditTextPart));
  ControlRef focus = nullptr;
  ASSERT_EQ(noErr, GetKeyboardFocus(window, &focus));
  EXPECT_EQ(field, focus);
  // An empty focus is not an error: the call succeeds and overwrites the field that focus still
  // holds with null.
  ASSERT_EQ(noErr, ClearKeyboardFocus(window));
  ASSERT_EQ(noErr, GetKeyboardFocus(window, &focus));
  EXPECT_EQ(nullptr, focus);
}
