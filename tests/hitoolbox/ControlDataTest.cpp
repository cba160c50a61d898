// ControlDataTest.cpp - titles, texts, password texts, key filters and their sizes.
#include <cstring>

#include "ToolboxFixture.h"

namespace {

// The tests below only store this routine and compare its address; none of them sends a key
// through it.
ControlKeyFilterResult passAll(ControlRef, SInt16*, SInt16*, EventModifiers*) {
  return kControlKeyFilterPassKey;
}

}  // namespace

TEST_F(ToolboxTest, PascalTitlesReadBackByteForByte) {
  ControlRef field = makeEditField(true);
  // A Str255 is 256 bytes: the length in byte 0, then up to 255 characters. A length of 255 with
  // each value from 1 to 255 fills it to the last byte.
  Str255 title;
  title[0] = 255;
  for (int i = 1; i <= 255; ++i) title[i] = static_cast<unsigned char>(i);  // every byte value, high ones too
  SetControlTitle(field, title);
  Str255 got;
  // The fill makes a byte that GetControlTitle did not write differ from the expected one, except
  // at index 238, where the title itself holds 0xEE.
  std::memset(got, 0xEE, sizeof got);
  GetControlTitle(field, got);
  EXPECT_EQ(0, std::memcmp(title, got, 256));

  // The first byte is the length, so this is "416". Only these four bytes are compared; what the
  // buffer holds after them is not part of the title.
  const unsigned char rule[] = {3, '4', '1', '6'};
  SetControlTitle(field, rule);
  GetControlTitle(field, got);
  EXPECT_EQ(0, std::memcmp(rule, got, sizeof rule));
  const unsigned char empty[] = {0};
  SetControlTitle(field, empty);
  GetControlTitle(field, got);
  // A length byte of zero is a whole title in itself, so nothing after it needs a look.
  EXPECT_EQ(0, got[0]);
}

TEST_F(ToolboxTest, CFStringTitlesAreKeptAndGiveTheirBytes) {
  ControlRef button = makePushButton();
  ASSERT_EQ(noErr, SetControlTitleWithCFString(button, StringOf("Confidential Print").get()));
  Str255 got;
  GetControlTitle(button, got);
  // A length-prefixed string has no closing zero, so the std::string is built from the start at
  // got + 1 and the length in got[0].
  EXPECT_EQ(std::string("Confidential Print"), std::string(reinterpret_cast<char*>(got + 1), got[0]));
  CFStringRef copy = nullptr;
  ASSERT_EQ(noErr, CopyControlTitleAsCFString(button, &copy));
  EXPECT_EQ("Confidential Print", TextOf(copy));
  CFRelease(copy);

  // "é" is 0x8E in Mac Roman; a character it lacks becomes '?'.
  ASSERT_EQ(noErr,
            SetControlTitleWithCFString(button, StringOf("Caf\xC3\xA9 \xE2\x82\xAC\xE4\xB8\x80").get()));
  GetControlTitle(button, got);
  const std::string bytes(reinterpret_cast<char*>(got + 1), got[0]);
  // "Caf" fills bytes 0 to 2, so index 3 is the accented letter: two bytes in UTF-8, one in Mac
  // Roman. The last character takes three bytes in UTF-8 and has no Mac Roman code, hence the '?'
  // at the end.
  EXPECT_EQ('\x8E', bytes[3]);
  EXPECT_EQ('?', bytes.back());
  ASSERT_EQ(noErr, CopyControlTitleAsCFString(button, &copy));
  EXPECT_EQ("Caf\xC3\xA9 \xE2\x82\xAC\xE4\xB8\x80", TextOf(copy));  // the string itself is kept whole
  CFRelease(copy);

  // A title longer than 255 bytes is cut for the length-prefixed form.
  ASSERT_EQ(noErr, SetControlTitleWithCFString(button, StringOf(std::string(300, 'x').c_str()).get()));
  GetControlTitle(button, got);
  // One length byte can count no further than 255, so 45 of the 300 characters are missing from
  // this form.
  EXPECT_EQ(255, got[0]);

  EXPECT_EQ(paramErr, SetControlTitleWithCFString(button, nullptr));
  EXPECT_EQ(controlHandleInvalidErr, SetControlTitleWithCFString(nullptr, StringOf("x").get()));
  EXPECT_EQ(paramErr, CopyControlTitleAsCFString(button, nullptr));
  GetControlTitle(nullptr, got);
  // GetControlTitle has no status to return, so a null control shows as an empty title. The buffer
  // still had the length 255 from above, which proves that the zero was written by this call.
  EXPECT_EQ(0, got[0]);
}

TEST_F(ToolboxTest, TextsAreNewStringsAndSetTextsAreCopied) {
  ControlRef field = makeEditField();
  auto mutableText = cf::CFRef<CFMutableStringRef>::adopt(CFStringCreateMutable(kCFAllocatorDefault, 0));
  CFStringAppendCString(mutableText.get(), "Anna", kCFStringEncodingUTF8);
  CFStringRef raw = mutableText.get();
  // The data is the string reference itself, so the call gets the address of the variable and the
  // size of a pointer, not the length of the text.
  ASSERT_EQ(noErr, SetControlData(field, 0, kControlEditTextCFStringTag, sizeof raw, &raw));
  // Had the field only retained the caller's string, this change would show up in the text read
  // back below.
  CFStringAppendCString(mutableText.get(), " changed later", kCFStringEncodingUTF8);
  CFStringRef got = nullptr;
  Size actual = 0;
  ASSERT_EQ(noErr, GetControlData(field, 0, kControlEditTextCFStringTag, sizeof got, &got, &actual));
  EXPECT_EQ(static_cast<Size>(sizeof(CFStringRef)), actual);
  EXPECT_EQ("Anna", TextOf(got));
  // A count of one means that the caller holds the only reference: the field gave out a new
  // string, and the CFRelease below frees it.
  EXPECT_EQ(1, CFGetRetainCount(got));
  CFRelease(got);
  // The text can be reached through part 0 as well as through the edit text part, and the pointer
  // for the actual size may be null.
  EXPECT_EQ(noErr, GetControlData(field, kControlEditTextPart, kControlEditTextCFStringTag, sizeof got, &got,
                                  nullptr));
  CFRelease(got);
}

TEST_F(ToolboxTest, PasswordFieldShowsBulletsAndKeepsTheClearText) {
  ControlRef pin = makeEditField(true);
  ASSERT_EQ(noErr, setText(pin, "1234"));
  // One bullet, U+2022, stands for each character: "1234" gives four of them at three UTF-8 bytes
  // each.
  EXPECT_EQ("\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2", textOf(pin));
  EXPECT_EQ("1234", textOf(pin, kControlEditTextPasswordCFStringTag));
  // Setting by the password tag and by the default tag changes the same text, so "65" replaces
  // "1234" and the empty string below then clears "65".
  ASSERT_EQ(noErr, setText(pin, "65", kControlEditTextPasswordCFStringTag));
  EXPECT_EQ("65", textOf(pin, kControlEditTextPasswordCFStringTag));
  ASSERT_EQ(noErr, setText(pin, ""));
  EXPECT_EQ("", textOf(pin));
  EXPECT_EQ("", textOf(pin, kControlEditTextPasswordCFStringTag));
}

TEST_F(ToolboxTest, KeyFilterIsStoredAndReadBack) {
  ControlRef field = makeEditField();
  ControlKeyFilterUPP filter = passAll;
  ASSERT_EQ(noErr, SetControlData(field, 0, kControlEditTextKeyFilterTag, sizeof filter, &filter));
  ControlKeyFilterUPP got = nullptr;
  ASSERT_EQ(noErr, GetControlData(field, 0, kControlEditTextKeyFilterTag, sizeof got, &got, nullptr));
  EXPECT_EQ(&passAll, got);
  // Unlike a null string, a null filter is a valid value: it takes the stored filter away and
  // reads back as null.
  filter = nullptr;
  ASSERT_EQ(noErr, SetControlData(field, 0, kControlEditTextKeyFilterTag, sizeof filter, &filter));
  ASSERT_EQ(noErr, GetControlData(field, 0, kControlEditTextKeyFilterTag, sizeof got, &got, nullptr));
  EXPECT_EQ(nullptr, got);
}

TEST_F(ToolboxTest, ControlDataRefusesWrongSizesTagsPartsAndHandles) {
  ControlRef field = makeEditField();
  ControlRef pin = makeEditField(true);
  ControlRef button = makePushButton();
  const Rect bounds{0, 0, 20, 100};
  ControlRef label = nullptr;
  ASSERT_EQ(noErr, CreateStaticTextControl(window, &bounds, StringOf("Print To:").get(), nullptr, &label));
  auto text = StringOf("x");
  CFStringRef raw = text.get();
  ControlKeyFilterUPP filter = passAll;
  // Gives the row with size 16 that many real bytes behind its pointer.
  UInt8 buffer[16] = {};
  struct Case {
    const char* what;
    ControlRef control;
    ControlPartCode part;
    ResType tag;
    Size size;
    const void* data;
    OSErr expected;
  };
  // Each row spoils one thing and leaves the others valid, so its status can be put down to that
  // one fault. Set and Get are both expected to answer with it.
  const Case cases[] = {
      {"32-bit string size", field, 0, kControlEditTextCFStringTag, 4, &raw, errDataSizeMismatch},
      {"bigger string size", field, 0, kControlEditTextCFStringTag, 16, buffer, errDataSizeMismatch},
      {"32-bit filter size", field, 0, kControlEditTextKeyFilterTag, 4, &filter, errDataSizeMismatch},
      {"password tag on a plain field", field, 0, kControlEditTextPasswordCFStringTag, sizeof raw, &raw,
       errDataNotSupported},
      {"filter on a static text", label, 0, kControlEditTextKeyFilterTag, sizeof filter, &filter,
       errDataNotSupported},
      {"text of a push button", button, 0, kControlEditTextCFStringTag, sizeof raw, &raw,
       errDataNotSupported},
      {"unknown tag", pin, 0, 'zzzz', sizeof raw, &raw, errDataNotSupported},
      {"bad part", field, kControlButtonPart, kControlEditTextCFStringTag, sizeof raw, &raw,
       errInvalidPartCode},
      {"null control", nullptr, 0, kControlEditTextCFStringTag, sizeof raw, &raw, controlHandleInvalidErr},
      {"null data", field, 0, kControlEditTextCFStringTag, sizeof raw, nullptr, paramErr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, SetControlData(c.control, c.part, c.tag, c.size, c.data)) << "set: " << c.what;
    // The row without data is meant for SetControlData alone. For the others the const_cast is
    // needed because Get takes a buffer to write to; as each row expects a refusal, the shared
    // variables should stay as they are.
    if (c.data) {
      EXPECT_EQ(c.expected,
                GetControlData(c.control, c.part, c.tag, c.size, const_cast<void*>(c.data), nullptr))
          << "get: " << c.what;
    }
  }
  // A null string or a non-string is no text; the field is unchanged.
  ASSERT_EQ(noErr, setText(field, "kept"));
  CFStringRef none = nullptr;
  // The size and the data pointer are right this time; it is the reference they lead to that is
  // null, so this is paramErr and not a size error.
  EXPECT_EQ(paramErr, SetControlData(field, 0, kControlEditTextCFStringTag, sizeof none, &none));
  // An array reference is as large as a string reference, so the size check lets it through and
  // only a look at the object's type can refuse it.
  CFArrayRef array = CFArrayCreate(kCFAllocatorDefault, nullptr, 0, &kCFTypeArrayCallBacks);
  EXPECT_EQ(paramErr, SetControlData(field, 0, kControlEditTextCFStringTag, sizeof array, &array));
  CFRelease(array);
  EXPECT_EQ("kept", textOf(field));
  // The size asked back is the pointer's.
  Size size = 0;
  // The needed size is reported even though the call fails: 4 bytes are offered, and in a 64-bit
  // build the answer is 8. A caller can use it to get the buffer right.
  EXPECT_EQ(errDataSizeMismatch, GetControlData(field, 0, kControlEditTextCFStringTag, 4, buffer, &size));
  EXPECT_EQ(static_cast<Size>(sizeof(void*)), size);
  ASSERT_EQ(noErr, GetControlDataSize(pin, 0, kControlEditTextPasswordCFStringTag, &size));
  EXPECT_EQ(static_cast<Size>(sizeof(CFStringRef)), size);
}
