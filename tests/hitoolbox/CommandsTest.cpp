// CommandsTest.cpp - commands to the focused field: handlers first, then the field's own
// Cut, Copy, Paste and Select All with the host's clipboard.
#include "ToolboxFixture.h"

namespace {

// Answering noErr ends the command here, so the field's own Paste does not run. The beep leaves a
// count behind, which lets the test see that the handler ran, and how often.
OSStatus beepingGuard(EventHandlerCallRef, EventRef, void*) {
  SysBeep(10);
  return noErr;
}

class CommandsTest : public ToolboxTest {
 protected:
  // Sets only the command's ID; the rest of the record stays zero. The status is passed back as it
  // comes, so a test can tell a handled command (noErr) from one that nobody took
  // (eventNotHandledErr).
  OSStatus command(UInt32 id) {
    HICommand cmd{};
    cmd.commandID = id;
    return ProcessHICommandInWindow(window, &cmd);
  }
  // The Copy call hands over a reference, released here once TextOf has made its own std::string.
  // A null answer becomes "<empty>", which keeps a clipboard without text apart from one that
  // holds a string of length zero.
  std::string clipboard() {
    CFStringRef text = HostCopyClipboardText();
    std::string result = text ? TextOf(text) : "<empty>";
    if (text) CFRelease(text);
    return result;
  }
};

}  // namespace

TEST_F(CommandsTest, EditFieldCutsCopiesPastesAndSelectsAll) {
  ControlRef field = makeEditField();
  ASSERT_EQ(noErr, setText(field, "Anna Berg"));
  ASSERT_EQ(noErr, SetKeyboardFocus(window, field, kControlEditTextPart));
  EXPECT_EQ(noErr, command(kHICommandSelectAll));
  EXPECT_EQ(noErr, command(kHICommandCopy));
  EXPECT_EQ("Anna Berg", clipboard());
  // Copy must leave the text and the selection alone, or this Cut would not empty the field.
  EXPECT_EQ(noErr, command(kHICommandCut));
  EXPECT_EQ("", textOf(field));
  HostSetClipboardText(StringOf("Carl").get());
  EXPECT_EQ(noErr, command(kHICommandPaste));
  // The second Paste goes in after the first and does not replace it: "" becomes "Carl", then
  // "CarlCarl".
  EXPECT_EQ(noErr, command(kHICommandPaste));
  EXPECT_EQ("CarlCarl", textOf(field));
  // OK is no editing command, so even a focused field leaves it unhandled.
  EXPECT_EQ(eventNotHandledErr, command(kHICommandOK));
}

TEST_F(CommandsTest, AHandlerThatEndsTheCommandKeepsTheFieldUnchanged) {
  ControlRef pin = makeEditField(true);
  ASSERT_EQ(noErr, setText(pin, "12"));
  ASSERT_EQ(noErr, SetKeyboardFocus(window, pin, kControlEditTextPart));
  EventHandlerUPP upp = NewEventHandlerUPP(beepingGuard);
  const EventTypeSpec eventType{kEventClassCommand, kEventCommandProcess};
  ASSERT_EQ(noErr, InstallEventHandler(GetControlEventTarget(pin), upp, 1, &eventType, nullptr, nullptr));
  HostSetClipboardText(StringOf("3456").get());
  EXPECT_EQ(noErr, command(kHICommandPaste));
  // The plain text tag of a password field gives bullets, so the digits are read with the password
  // tag. "123456" or "3456" here would mean that Paste had run in spite of the handler.
  EXPECT_EQ("12", textOf(pin, kControlEditTextPasswordCFStringTag));
  EXPECT_EQ(1, PTGetBeepCount());
  // Another field of the same window is not guarded.
  ControlRef name = makeEditField();
  ASSERT_EQ(noErr, SetKeyboardFocus(window, name, kControlEditTextPart));
  EXPECT_EQ(noErr, command(kHICommandPaste));
  EXPECT_EQ("3456", textOf(name));
  DisposeEventHandlerUPP(upp);
}

TEST_F(CommandsTest, PasswordFieldNeverCopiesItsClearText) {
  ControlRef pin = makeEditField(true);
  ASSERT_EQ(noErr, setText(pin, "1234"));
  ASSERT_EQ(noErr, SetKeyboardFocus(window, pin, kControlEditTextPart));
  HostSetClipboardText(StringOf("before").get());
  EXPECT_EQ(noErr, command(kHICommandSelectAll));
  EXPECT_EQ(noErr, command(kHICommandCopy));
  EXPECT_EQ(noErr, command(kHICommandCut));
  // The clipboard was filled beforehand, so an unwanted copy of "1234" would show here. Copy and
  // Cut still answer noErr: they count as handled although they move nothing.
  EXPECT_EQ("before", clipboard());
  EXPECT_EQ("1234", textOf(pin, kControlEditTextPasswordCFStringTag));
  // Three commands were sent but only two beeps are expected, since Select All is allowed in a
  // password field.
  EXPECT_EQ(2, PTGetBeepCount());
}

TEST_F(CommandsTest, WithoutAFocusedFieldTheCommandGoesToTheWindow) {
  HostSetClipboardText(StringOf("x").get());
  EXPECT_EQ(eventNotHandledErr, command(kHICommandPaste));
  ControlRef field = makeEditField();
  ASSERT_EQ(noErr, SetKeyboardFocus(window, field, kControlEditTextPart));
  ASSERT_EQ(noErr, DisableControl(field));
  // Focus alone is not enough: a field that was disabled after it got the focus gives the same
  // answer as no focus at all.
  EXPECT_EQ(eventNotHandledErr, command(kHICommandPaste));
  EXPECT_EQ("", textOf(field));
  HICommand cmd{};
  EXPECT_EQ(paramErr, ProcessHICommandInWindow(nullptr, &cmd));
  EXPECT_EQ(paramErr, ProcessHICommandInWindow(window, nullptr));
}

TEST_F(CommandsTest, EmptyClipboardPastesNothing) {
  ControlRef field = makeEditField();
  ASSERT_EQ(noErr, setText(field, "abc"));
  ASSERT_EQ(noErr, SetKeyboardFocus(window, field, kControlEditTextPart));
  // Nothing in this test fills the clipboard, so it has to start out without text, whatever an
  // earlier test put there. No text is reported as null, not as an empty string.
  EXPECT_EQ(nullptr, HostCopyClipboardText());
  EXPECT_EQ(noErr, command(kHICommandPaste));
  EXPECT_EQ("abc", textOf(field));
}
