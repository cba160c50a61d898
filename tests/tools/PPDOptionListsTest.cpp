// PPDOptionListsTest.cpp - key info lists, interface defaults, conflict marks and the
// PPD's marks around them, keyword-pair search, UI header sets, library entries.
#include <cstring>

#include "PPDOptionLists.h"
#include "ToolsTestSupport.h"
#include "cfref/CFRef.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

using cf::CFRef;

class PPDOptionListsTest : public toolstest::ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    ppd_ = toolstest::OpenPPD(toolstest::ToolkitPPDPath());
    ASSERT_TRUE(ppd_) << "cannot open " << toolstest::ToolkitPPDPath();
  }
  ppd_option_t* option(const char* keyword) { return ppdFindOption(ppd_.get(), keyword); }

  // The entries of GetUIListFromPPD for keyword, as "choice/text/flag", and the default.
  std::vector<std::string> list(const char* keyword, SInt16* defaultValue = nullptr) {
    CFRef<CFMutableArrayRef> entries =
        CFRef<CFMutableArrayRef>::adopt(CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks));
    CFRef<CFNumberRef> def;
    EXPECT_EQ(GetUIListFromPPD(ppd_.get(), "ignored", entries.get(), option(keyword), def.initializeInto()),
              noErr);
    if (defaultValue) *defaultValue = NumberValue(def.get());
    std::vector<std::string> out;
    for (CFIndex i = 0; i < CFArrayGetCount(entries.get()); ++i) {
      CFArrayRef e = static_cast<CFArrayRef>(CFArrayGetValueAtIndex(entries.get(), i));
      EXPECT_EQ(CFArrayGetCount(e), 4);
      EXPECT_EQ(TextOf(static_cast<CFStringRef>(CFArrayGetValueAtIndex(e, 0))), keyword);
      out.push_back(TextOf(static_cast<CFStringRef>(CFArrayGetValueAtIndex(e, 1))) + "/" +
                    TextOf(static_cast<CFStringRef>(CFArrayGetValueAtIndex(e, 2))) + "/" +
                    TextOf(static_cast<CFStringRef>(CFArrayGetValueAtIndex(e, 3))));
    }
    return out;
  }

  static SInt16 NumberValue(CFNumberRef n) {
    SInt16 v = -99;
    if (!n) return v;
    EXPECT_EQ(CFNumberGetType(n), kCFNumberSInt16Type);
    CFNumberGetValue(n, kCFNumberSInt16Type, &v);
    return v;
  }

  void TearDown() override {
    ppd_.reset();
    ToolsTest::TearDown();
  }

  toolstest::PPDPtr ppd_;
};

using Strings = std::vector<std::string>;

// Choices in PPD order with texts and conflict flags; the interface default by kind.
TEST_F(PPDOptionListsTest, ListsChoicesInOrderWithDefaults) {
  struct Case {
    const char* keyword;
    Strings entries;
    SInt16 defaultValue;
  };
  const Case cases[] = {
      {"Duplex",
       {"None/Off/ConflictFalse", "DuplexNoTumble/Long Edge/ConflictFalse",
        "DuplexTumble/Short Edge/ConflictFalse"},
       2},
      // Manual feed conflicts with the marked two-sided default.
      {"InputSlot",
       {"Tray1/Tray 1/ConflictFalse", "Tray2/Tray 2/ConflictFalse", "Manual/Manual Feed/ConflictTrue"},
       1},
      // Legal conflicts with the marked staple default, Letter with the two-sided default
      // through its PageRegion.
      {"PageSize",
       {"A4/A4/ConflictFalse", "Letter/US Letter/ConflictTrue", "Legal/US Legal/ConflictTrue"},
       1},
      {"KVDarkness",
       {"-1/Lighter/ConflictFalse", "0/Normal/ConflictFalse", "+1/Darker/ConflictFalse",
        "Normal2/Also Normal/ConflictFalse"},
       1},
      {"KVFinish", {"Fold/Fold/ConflictFalse", "Bind/Bind/ConflictFalse", "Trim/Trim/ConflictTrue"}, 1},
      {"KVSingle", {"Only/The Only One/ConflictFalse"}, 1},
      // Boolean: 1 for a default of "True" or "On", else 0, whatever the choices' order
      // or the option's text ("On" for KVPunch).
      {"KVStaple", {"True/On/ConflictFalse", "False/Off/ConflictFalse"}, 1},
      {"KVPunch", {"On/Punch/ConflictFalse", "Off/No Punch/ConflictFalse"}, 0},
      {"ManualFeed", {"True/On/ConflictFalse", "False/Off/ConflictFalse"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    SInt16 value = -1;
    EXPECT_EQ(list(c.keyword, &value), c.entries);
    EXPECT_EQ(value, c.defaultValue);
  }
}

// A Boolean default is checked unless it is a false-like word, in any letter case; real
// PPDs give "on", "Enable", "Yes" and "Auto". A PPD without a default checks nothing.
TEST_F(PPDOptionListsTest, BooleanDefaultsByWord) {
  struct Case {
    const char* defchoice;
    SInt16 value;
  };
  const Case cases[] = {
      {"True", 1},  {"On", 1},    {"on", 1},      {"Enable", 1}, {"Yes", 1}, {"Auto", 1},
      {"Black", 1}, {"False", 0}, {"Off", 0},     {"None", 0},   {"No", 0},  {"Disable", 0},
      {"FALSE", 0}, {"off", 0},   {"disable", 0}, {"nO", 0},     {"", 0},    {"Nonexistent", 1},
  };
  ppd_option_t* punch = option("KVPunch");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.defchoice + "'");
    std::strcpy(punch->defchoice, c.defchoice);
    SInt16 value = -1;
    list("KVPunch", &value);
    EXPECT_EQ(value, c.value);
  }
}

// Neutral results for missing parts: default 1, nothing appended, status 0.
TEST_F(PPDOptionListsTest, MissingPartsGiveTheNeutralResult) {
  CFRef<CFMutableArrayRef> entries =
      CFRef<CFMutableArrayRef>::adopt(CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks));
  ppd_option_t empty = {};
  std::strcpy(empty.keyword, "Empty");
  empty.ui = PPD_UI_PICKONE;
  struct Case {
    ppd_file_t* ppd;
    CFMutableArrayRef list;
    ppd_option_t* option;
  };
  const Case cases[] = {
      {ppd_.get(), entries.get(), nullptr},
      {ppd_.get(), nullptr, option("Duplex")},
      {ppd_.get(), nullptr, option("ManualFeed")},
      {ppd_.get(), entries.get(), &empty},
  };
  for (const Case& c : cases) {
    CFRef<CFNumberRef> def;
    EXPECT_EQ(GetUIListFromPPD(c.ppd, nullptr, c.list, c.option, def.initializeInto()), noErr);
    EXPECT_EQ(CFArrayGetCount(entries.get()), 0);
    EXPECT_EQ(NumberValue(def.get()), 1);
  }
  EXPECT_EQ(GetUIListFromPPD(ppd_.get(), nullptr, entries.get(), option("Duplex"), nullptr), paramErr);
  EXPECT_EQ(CFArrayGetCount(entries.get()), 0);
}

// Without a PPD nothing can be tried: the choices are listed without conflicts.
TEST_F(PPDOptionListsTest, NullPPDListsWithoutConflicts) {
  CFRef<CFMutableArrayRef> entries =
      CFRef<CFMutableArrayRef>::adopt(CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks));
  CFRef<CFNumberRef> def;
  EXPECT_EQ(GetUIListFromPPD(nullptr, nullptr, entries.get(), option("InputSlot"), def.initializeInto()),
            noErr);
  ASSERT_EQ(CFArrayGetCount(entries.get()), 3);
  CFArrayRef manual = static_cast<CFArrayRef>(CFArrayGetValueAtIndex(entries.get(), 2));
  EXPECT_EQ(TextOf(static_cast<CFStringRef>(CFArrayGetValueAtIndex(manual, 3))), "ConflictFalse");
}

// Texts are read in the PPD's declared encoding; one that does not convert is shown as
// its keyword; a name outside the table reads as Mac Roman.
TEST_F(PPDOptionListsTest, TextsFollowTheLanguageEncoding) {
  char* savedEncoding = ppd_->lang_encoding;
  ppd_option_t* duplex = option("Duplex");
  struct Case {
    const char* encoding;
    const char* text;
    const char* shown;
  };
  const Case cases[] = {
      {"ISOLatin1", "Recto-verso \xe9", "Recto-verso \xc3\xa9"},
      {"UTF-8", "Recto \xc3\xa9", "Recto \xc3\xa9"},
      {"UTF-8", "Bad \xff\xfe", "None"},
      {"ISOLatin5", "Caf\x8e", "Caf\xc3\xa9"},  // Mac Roman 0x8E is e acute
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoding);
    std::string encoding = c.encoding;
    ppd_->lang_encoding = encoding.data();
    std::strcpy(duplex->choices[0].text, c.text);
    Strings entries = list("Duplex");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], std::string("None/") + c.shown + "/ConflictFalse");
  }
  ppd_->lang_encoding = savedEncoding;
}

// A PPD that names no encoding: libcups reads it as ISO Latin 1, hands out UTF-8 and
// leaves lang_encoding null. The texts read as libcups delivers them.
TEST_F(PPDOptionListsTest, NoLanguageEncodingReadsAsUTF8) {
  toolstest::PPDPtr ppd = toolstest::OpenPPD(std::string(TEST_FIXTURES_DIR) + "/ppd/KorvaneNoEncoding.ppd");
  ASSERT_TRUE(ppd);
  ASSERT_EQ(ppd->lang_encoding, nullptr);
  ppd_option_t* duplex = ppdFindOption(ppd.get(), "Duplex");
  ASSERT_NE(duplex, nullptr);
  ASSERT_STREQ(duplex->choices[1].text, "Recto-verso, c\xc3\xb4t\xc3\xa9 long");
  CFRef<CFMutableArrayRef> entries =
      CFRef<CFMutableArrayRef>::adopt(CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks));
  CFRef<CFNumberRef> def;
  ASSERT_EQ(GetUIListFromPPD(ppd.get(), nullptr, entries.get(), duplex, def.initializeInto()), noErr);
  ASSERT_EQ(CFArrayGetCount(entries.get()), 3);
  CFArrayRef entry = static_cast<CFArrayRef>(CFArrayGetValueAtIndex(entries.get(), 1));
  EXPECT_EQ(TextOf(static_cast<CFStringRef>(CFArrayGetValueAtIndex(entry, 2))),
            "Recto-verso, c\xc3\xb4t\xc3\xa9 long");
}

// libcups keeps 80 bytes of a UTF-8 PPD's text, even inside a character: the text is
// shown up to its last whole character, not replaced by the keyword.
TEST_F(PPDOptionListsTest, TextCutInsideACharacterKeepsTheWholeOnes) {
  const std::string a77(77, 'a'), a78(78, 'a'), a79(79, 'a');
  struct Case {
    std::string text;   // as written in the PPD
    std::string shown;  // the entry's text
  };
  const Case cases[] = {
      {a79 + "\xc3\xa9", a79},                                   // cut after 1 of 2 bytes
      {a78 + "\xe6\x97\xa5", a78},                               // after 2 of 3 bytes
      {a77 + "\xf0\x9f\x96\xa8", a77},                           // after 3 of 4 bytes
      {a77 + "\xe6\x97\xa5\xe6\x9c\xac", a77 + "\xe6\x97\xa5"},  // cut between characters
      {"Recto-verso \xc3\xa9", "Recto-verso \xc3\xa9"},          // short: whole
  };
  toolstest::TempDir dir;
  std::string ppdText =
      "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*LanguageVersion: English\n"
      "*LanguageEncoding: UTF-8\n*PCFileName: \"LONGTEXT.PPD\"\n*ModelName: \"Long Texts\"\n"
      "*OpenUI *KVTray/Tray: PickOne\n*DefaultKVTray: C0\n";
  for (size_t i = 0; i < std::size(cases); ++i)
    ppdText += "*KVTray C" + std::to_string(i) + "/" + cases[i].text + ": \"\"\n";
  ppdText += "*CloseUI: *KVTray\n";
  toolstest::PPDPtr ppd = toolstest::OpenPPD(dir.write("LongTexts.ppd", ppdText));
  ASSERT_TRUE(ppd);
  ppd_option_t* tray = ppdFindOption(ppd.get(), "KVTray");
  ASSERT_NE(tray, nullptr);
  ASSERT_EQ(tray->num_choices, static_cast<int>(std::size(cases)));
  CFRef<CFMutableArrayRef> entries =
      CFRef<CFMutableArrayRef>::adopt(CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks));
  CFRef<CFNumberRef> def;
  ASSERT_EQ(GetUIListFromPPD(ppd.get(), nullptr, entries.get(), tray, def.initializeInto()), noErr);
  ASSERT_EQ(CFArrayGetCount(entries.get()), tray->num_choices);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    CFArrayRef entry =
        static_cast<CFArrayRef>(CFArrayGetValueAtIndex(entries.get(), static_cast<CFIndex>(i)));
    EXPECT_EQ(TextOf(static_cast<CFStringRef>(CFArrayGetValueAtIndex(entry, 2))), cases[i].shown);
  }
}

// The marks and conflict flags of every option are as before, also where CUPS marks
// options together (PageSize/PageRegion, InputSlot/ManualFeed) and where nothing of
// the option was marked.
TEST_F(PPDOptionListsTest, MarksAreAsBeforeAfterListing) {
  struct Case {
    const char* option;
    const char* choice;
  };
  const Case setups[] = {{nullptr, nullptr},
                         {"ManualFeed", "True"},
                         {"PageRegion", "Letter"},
                         {"InputSlot", "Manual"},
                         {"KVFinish", "Trim"}};
  for (const Case& setup : setups) {
    SCOPED_TRACE(setup.option ? setup.option : "defaults");
    ppdMarkDefaults(ppd_.get());
    if (setup.option) ppdMarkOption(ppd_.get(), setup.option, setup.choice);
    Strings before = toolstest::MarkState(ppd_.get());
    for (ppd_option_t* o : toolstest::AllOptions(ppd_.get())) {
      list(o->keyword);
      ASSERT_EQ(toolstest::MarkState(ppd_.get()), before) << "after listing " << o->keyword;
    }
  }
}

TEST_F(PPDOptionListsTest, ConflictAnswers) {
  ppd_file_t* ppd = ppd_.get();
  EXPECT_TRUE(IsPPDChoiceConflicted(ppd, "InputSlot", "Manual"));
  EXPECT_FALSE(IsPPDChoiceConflicted(ppd, "InputSlot", "Tray2"));
  EXPECT_FALSE(IsPPDChoiceConflicted(ppd, "NoSuchOption", "Manual"));
  EXPECT_FALSE(IsPPDChoiceConflicted(ppd, "InputSlot", "NoSuchChoice"));
  EXPECT_FALSE(IsPPDChoiceConflicted(nullptr, "InputSlot", "Manual"));
  EXPECT_FALSE(IsPPDChoiceConflicted(ppd, nullptr, "Manual"));
  EXPECT_FALSE(IsPPDChoiceConflicted(ppd, "InputSlot", nullptr));

  // A marked choice is answered from the option's flag, without marking anything.
  ppdMarkOption(ppd, "InputSlot", "Manual");
  ASSERT_TRUE(option("InputSlot")->conflicted);
  Strings before = toolstest::MarkState(ppd);
  EXPECT_TRUE(IsPPDChoiceConflicted(ppd, "InputSlot", "Manual"));
  EXPECT_TRUE(IsPPDChoiceConflicted(ppd, "Duplex", "DuplexNoTumble"));
  option("InputSlot")->conflicted = 0;
  EXPECT_FALSE(IsPPDChoiceConflicted(ppd, "InputSlot", "Manual"));
  option("InputSlot")->conflicted = 1;
  EXPECT_EQ(toolstest::MarkState(ppd), before);
}

// A caller walking the options with ppdFirstOption/ppdNextOption keeps its place.
TEST_F(PPDOptionListsTest, OptionIterationSurvivesConflictTests) {
  ppd_option_t* duplex = option("Duplex");
  std::vector<std::string> walked;
  for (ppd_option_t* o = ppdFirstOption(ppd_.get()); o && walked.size() < 100;
       o = ppdNextOption(ppd_.get())) {
    walked.push_back(o->keyword);
    IsPPDChoiceConflicted(ppd_.get(), "InputSlot", "Manual");
    CFRef<CFMutableArrayRef> entries =
        CFRef<CFMutableArrayRef>::adopt(CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks));
    CFRef<CFNumberRef> def;
    GetUIListFromPPD(ppd_.get(), nullptr, entries.get(), duplex, def.initializeInto());
  }
  EXPECT_EQ(walked.size(), toolstest::AllOptions(ppd_.get()).size());
}

CFArrayRef MakeEntry(const char* main, const char* choice) {
  CFRef<CFStringRef> m = StringOf(main);
  CFRef<CFStringRef> c = StringOf(choice);
  const void* values[4] = {m.get(), c.get(), CFSTR("text"), CFSTR("ConflictFalse")};
  return CFArrayCreate(kCFAllocatorDefault, values, 4, &kCFTypeArrayCallBacks);
}

TEST_F(PPDOptionListsTest, FindsKeywordPairs) {
  CFRef<CFMutableArrayRef> entries =
      CFRef<CFMutableArrayRef>::adopt(CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks));
  EXPECT_EQ(FindPPDKeyPairsMatch(entries.get(), CFSTR("Duplex"), CFSTR("None")), -1);

  CFArrayAppendValue(entries.get(), CFSTR("not an entry"));
  for (auto [main, choice] : {std::pair{"Duplex", "None"},
                              {"InputSlot", "Tray1"},
                              {"Duplex", "DuplexTumble"},
                              {"InputSlot", "Tray1"}}) {
    CFRef<CFArrayRef> e = CFRef<CFArrayRef>::adopt(MakeEntry(main, choice));
    CFArrayAppendValue(entries.get(), e.get());
  }
  struct Case {
    CFStringRef main;
    CFStringRef choice;
    SInt16 position;
  };
  const Case cases[] = {
      {CFSTR("Duplex"), CFSTR("None"), 1},
      {CFSTR("InputSlot"), CFSTR("Tray1"), 2},  // the lower of two equal pairs
      {CFSTR("Duplex"), CFSTR("DuplexTumble"), 3},
      {CFSTR("duplex"), CFSTR("None"), -1},  // letter case counts
      {CFSTR("Duplex"), CFSTR("none"), -1},
      {CFSTR("Duplex"), CFSTR("Tray1"), -1},  // each half must match the same entry
      {nullptr, CFSTR("None"), -1},
      {CFSTR("Duplex"), nullptr, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(FindPPDKeyPairsMatch(entries.get(), c.main, c.choice), c.position);
  EXPECT_EQ(FindPPDKeyPairsMatch(nullptr, CFSTR("Duplex"), CFSTR("None")), -1);
}

TEST_F(PPDOptionListsTest, SavesUIHeaderFields) {
  for (SInt32 version : {0, 1, -7}) {
    xUIHeader header = {version, 3, 11, -4, 12, 13, 5, 32767};
    CFRef<CFMutableArrayRef> set;
    SaveUIHeaderSet(&header, set.initializeInto());
    ASSERT_TRUE(set);
    ASSERT_EQ(CFArrayGetCount(set.get()), 4);
    const short expected[4] = {3, -4, 5, 32767};
    for (CFIndex i = 0; i < 4; ++i) {
      CFNumberRef n = static_cast<CFNumberRef>(CFArrayGetValueAtIndex(set.get(), i));
      EXPECT_EQ(CFNumberGetType(n), kCFNumberShortType);
      short v = 0;
      CFNumberGetValue(n, kCFNumberShortType, &v);
      EXPECT_EQ(v, expected[i]);
    }
  }
  CFMutableArrayRef none = reinterpret_cast<CFMutableArrayRef>(uintptr_t{1});
  SaveUIHeaderSet(nullptr, &none);
  EXPECT_EQ(none, nullptr);
  SaveUIHeaderSet(nullptr, nullptr);
}

TEST_F(PPDOptionListsTest, EntriesFromLibraryIndices) {
  PPDContext context = PPDContextCreateWithCUPSPPD(ppd_.get());
  ASSERT_NE(context, nullptr);
  struct Case {
    Mindex main;
    Oindex option;
    Boolean forbidden;
    Strings expected;
  };
  // Main strings are option keywords in file order; option strings all choices, flattened.
  const Case cases[] = {
      {0, 0, false, {"PageSize", "A4", "No translation", "False"}},
      {1, 4, true, {"PageRegion", "Letter", "No translation", "True"}},
      {500, -1, false, {"", "", "No translation", "False"}},
  };
  for (const Case& c : cases) {
    CFRef<CFArrayRef> entry;
    EXPECT_EQ(
        PPDIndexToKeywordInfoArray(context, c.main, c.option, nullptr, c.forbidden, entry.initializeInto()),
        noErr);
    ASSERT_TRUE(entry);
    Strings got;
    for (CFIndex i = 0; i < CFArrayGetCount(entry.get()); ++i)
      got.push_back(TextOf(static_cast<CFStringRef>(CFArrayGetValueAtIndex(entry.get(), i))));
    EXPECT_EQ(got, c.expected);
  }
  EXPECT_EQ(PPDIndexToKeywordInfoArray(context, 0, 0, nullptr, false, nullptr), paramErr);
  PPDContextDispose(context);
}

}  // namespace

namespace {

// Each allocation failing in turn: no crash, no leak, marks as before, and only whole
// entries appended.
TEST_F(PPDOptionListsTest, EachAllocationFailingInTurn) {
  Strings before = toolstest::MarkState(ppd_.get());
  for (CFIndex n = 1; n < 200; ++n) {
    CFRef<CFMutableArrayRef> entries =
        CFRef<CFMutableArrayRef>::adopt(CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks));
    CFRef<CFNumberRef> def;
    PTResetAllocationCount();
    PTFailAllocationAfter(n);
    EXPECT_EQ(GetUIListFromPPD(ppd_.get(), nullptr, entries.get(), option("InputSlot"), def.initializeInto()),
              noErr);
    CFIndex made = PTGetAllocationCount();
    PTFailAllocationAfter(0);
    EXPECT_EQ(toolstest::MarkState(ppd_.get()), before);
    for (CFIndex i = 0; i < CFArrayGetCount(entries.get()); ++i)
      EXPECT_EQ(CFArrayGetCount(static_cast<CFArrayRef>(CFArrayGetValueAtIndex(entries.get(), i))), 4);
    if (made < n) break;  // the call needed fewer allocations: every one has failed once
  }
}

}  // namespace
