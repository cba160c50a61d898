// BundleTest.cpp - bundles: creation, identity, Info.plist access, localized strings with
// the preferred languages and the development language.
#include <HostServices.h>

#include "LiveObjectTest.h"
#include "TempBundle.h"

using cf::CFRef;

namespace {

// Only the key and string pairs, without the plist and dict around them. The tests rely on there
// being three keys, on the identifier for lookups, and on English as the development region, the
// language tried last.
const char kInfo[] =
    "<key>CFBundleIdentifier</key><string>com.example.test.Pane</string>"
    "<key>CFBundleExecutable</key><string>Pane</string>"
    "<key>CFBundleDevelopmentRegion</key><string>English</string>";

class BundleTest : public LiveObjectTest {
 protected:
  // The preferred languages belong to the process, not to a bundle, so a list left set would
  // change the lookups of the next test. Null restores the default.
  void TearDown() override {
    HostSetPreferredLanguages(nullptr);
    LiveObjectTest::TearDown();
  }
  // The array retains the strings and the host retains the array, so the local reference can go at
  // the end of this function while the setting stays in force.
  static void Prefer(std::initializer_list<CFStringRef> languages) {
    std::vector<const void*> values(languages.begin(), languages.end());
    auto array = CFRef<CFArrayRef>::adopt(
        CFArrayCreate(nullptr, values.data(), static_cast<CFIndex>(values.size()), &kCFTypeArrayCallBacks));
    HostSetPreferredLanguages(array.get());
  }
  // The returned copy is adopted and so released here; callers get a std::string. With table left
  // null the lookup reads Localizable.strings.
  static std::string Localized(CFBundleRef bundle, CFStringRef key, CFStringRef value,
                               CFStringRef table = nullptr) {
    auto text = CFRef<CFStringRef>::adopt(CFBundleCopyLocalizedString(bundle, key, value, table));
    return TextOf(text.get());
  }
  // A bundle with English, French and Japanese (UTF-16) tables.
  static void AddTables(const TempBundle& folder) {
    // Only this table has the key "Only English", and only French has a table named Other. The
    // tests use these gaps to tell which file was read.
    folder.write("Contents/Resources/English.lproj/Localizable.strings",
                 "\"Job Routing\" = \"Job Routing\";\n\"Only English\" = \"English text\";\n");
    folder.write("Contents/Resources/French.lproj/Localizable.strings",
                 "\"Job Routing\" = \"Routage des travaux\";\n");
    // FF FE is the byte order mark of little-endian UTF-16, so the loop writes the low byte of
    // each unit first: U+30B8 becomes B8 30. All the characters used here fit in one unit.
    std::string utf16 = "\xFF\xFE";
    for (char16_t unit : std::u16string(u"\"Job Routing\" = \"\u30B8\u30E7\u30D6\";")) {
      utf16 += static_cast<char>(unit & 0xFF);
      utf16 += static_cast<char>(unit >> 8);
    }
    folder.write("Contents/Resources/Japanese.lproj/Localizable.strings", utf16);
    folder.write("Contents/Resources/French.lproj/Other.strings", "\"Job Routing\" = \"Autre table\";\n");
  }
};

TEST_F(BundleTest, CreateReadsInfoAndIsFoundByIdentifier) {
  TempBundle folder("Pane.plugin", kInfo);
  auto bundle = folder.create();
  ASSERT_TRUE(bundle);
  // A count of 1 shows that the table behind CFBundleGetBundleWithIdentifier does not retain the
  // bundles it lists; the caller holds the only reference.
  EXPECT_EQ(CFGetRetainCount(bundle.get()), 1);
  EXPECT_EQ(CFGetTypeID(bundle.get()), CFBundleGetTypeID());
  EXPECT_EQ(TextOf(CFBundleGetIdentifier(bundle.get())), "com.example.test.Pane");
  EXPECT_EQ(TextOf(static_cast<CFStringRef>(
                CFBundleGetValueForInfoDictionaryKey(bundle.get(), CFSTR("CFBundleExecutable")))),
            "Pane");
  EXPECT_EQ(CFDictionaryGetCount(CFBundleGetInfoDictionary(bundle.get())), 3);
  EXPECT_EQ(CFBundleGetBundleWithIdentifier(CFSTR("com.example.test.Pane")), bundle.get());
  EXPECT_EQ(CFBundleGetBundleWithIdentifier(CFSTR("com.example.test.Other")), nullptr);

  auto executable = CFRef<CFURLRef>::adopt(CFBundleCopyExecutableURL(bundle.get()));
  auto path = CFRef<CFStringRef>::adopt(CFURLCopyFileSystemPath(executable.get(), kCFURLPOSIXPathStyle));
  // The path is compared in canonical form, since the temporary folder may be reached through a
  // symbolic link. The file name is the CFBundleExecutable value with .so added.
  EXPECT_EQ(TextOf(path.get()),
            std::filesystem::canonical(folder.path()).string() + "/Contents/Linux/Pane.so");
}

TEST_F(BundleTest, SameFolderGivesTheSameObjectAndReleasedBundlesAreForgotten) {
  TempBundle folder("Pane.plugin", kInfo);
  {
    // The inner block ends the life of both references, so the lookup after it runs when the
    // bundle is gone and must give null instead of a stale pointer.
    auto first = folder.create();
    // Another spelling of the same folder.
    auto second = CFRef<CFBundleRef>::adopt(
        CFBundleCreate(nullptr, TempBundle::urlFor(folder.path() + "/../Pane.plugin/").get()));
    EXPECT_EQ(first.get(), second.get());
    // Each creation gives its caller a reference, so one object made twice has a count of 2 and
    // needs two releases.
    EXPECT_EQ(CFGetRetainCount(first.get()), 2);
  }
  EXPECT_EQ(CFBundleGetBundleWithIdentifier(CFSTR("com.example.test.Pane")), nullptr);
}

TEST_F(BundleTest, MissingOrMalformedBundlesGiveNull) {
  struct Case {
    const char* name;
    const char* infoPlist;  // null: no Info.plist
  };
  const Case cases[] = {
      {"no Info.plist", nullptr},
      {"Info.plist not a dictionary", "<plist version=\"1.0\"><array/></plist>"},
      {"Info.plist not XML", "<plist><dict><key>x</key>"},
  };
  for (const Case& c : cases) {
    // The folder itself exists in each case, so a null bundle comes from the property list and not
    // from a missing folder, which is checked separately below.
    TempBundle folder("Bad.plugin", "");
    if (c.infoPlist) folder.write("Contents/Info.plist", c.infoPlist);
    EXPECT_FALSE(folder.create()) << c.name;
  }
  EXPECT_FALSE(CFRef<CFBundleRef>::adopt(
      CFBundleCreate(nullptr, TempBundle::urlFor("/nonexistent/Folder.plugin").get())));
  EXPECT_EQ(CFBundleCreate(nullptr, nullptr), nullptr);
  EXPECT_EQ(CFBundleGetIdentifier(nullptr), nullptr);
  EXPECT_EQ(CFBundleGetBundleWithIdentifier(nullptr), nullptr);
  EXPECT_EQ(CFBundleCopyLocalizedString(nullptr, CFSTR("k"), CFSTR("v"), nullptr), nullptr);
  EXPECT_FALSE(CFBundleLoadExecutable(nullptr));
}

TEST_F(BundleTest, LocalizedStringFollowsThePreferredLanguages) {
  TempBundle folder("Pane.plugin", kInfo);
  AddTables(folder);
  auto bundle = folder.create();
  struct Case {
    std::vector<CFStringRef> languages;
    const char* expected;
  };
  // Each case sets the whole list anew, so none depends on the one before. For German then French,
  // no German folder exists, so the French table is read; for German alone the search ends at the
  // development region, English.
  const Case cases[] = {
      {{}, "Job Routing"},  // the default: English
      {{CFSTR("French")}, "Routage des travaux"},
      {{CFSTR("fr")}, "Routage des travaux"},     // ISO code for the folder name
      {{CFSTR("fr_CA")}, "Routage des travaux"},  // region dropped
      {{CFSTR("Japanese"), CFSTR("French")}, "\xE3\x82\xB8\xE3\x83\xA7\xE3\x83\x96"},
      {{CFSTR("German"), CFSTR("French")}, "Routage des travaux"},  // no German table: next language
      {{CFSTR("German")}, "Job Routing"},                           // development language last
      {{CFSTR("../French")}, "Job Routing"},                        // not a folder name: skipped
  };
  for (const Case& c : cases) {
    if (c.languages.empty()) {
      HostSetPreferredLanguages(nullptr);
    } else {
      // CFStringRef is a pointer, so the vector's storage already is the array of pointers that
      // CFArrayCreate wants; the casts only change its type.
      auto array = CFRef<CFArrayRef>::adopt(CFArrayCreate(
          nullptr, const_cast<const void**>(reinterpret_cast<const void* const*>(c.languages.data())),
          static_cast<CFIndex>(c.languages.size()), &kCFTypeArrayCallBacks));
      HostSetPreferredLanguages(array.get());
    }
    EXPECT_EQ(Localized(bundle.get(), CFSTR("Job Routing"), CFSTR("Job Routing")), c.expected) << c.expected;
  }
}

// One table is read, the best localization's: a key it lacks gives the value passed (or
// the key), never another language's text, so a half-translated table shows as such.
TEST_F(BundleTest, MissingKeyGivesTheValueNotAnotherLanguage) {
  TempBundle folder("Pane.plugin", kInfo);
  AddTables(folder);
  auto bundle = folder.create();
  Prefer({CFSTR("French")});
  // French has a Localizable table, so the search stops there although English has the key. The
  // result is the value passed, and on the next line, with no value, the key itself.
  EXPECT_EQ(Localized(bundle.get(), CFSTR("Only English"), CFSTR("default")), "default");
  EXPECT_EQ(Localized(bundle.get(), CFSTR("Only English"), nullptr), "Only English");
  Prefer({CFSTR("Klingon"), CFSTR("English")});
  EXPECT_EQ(Localized(bundle.get(), CFSTR("Only English"), CFSTR("default")), "English text")
      << "a language without a table is passed over";
  Prefer({CFSTR("French")});
  EXPECT_EQ(Localized(bundle.get(), CFSTR("Nowhere"), CFSTR("default")), "default");
  EXPECT_EQ(Localized(bundle.get(), CFSTR("Nowhere"), nullptr), "Nowhere");
  // An empty value is treated like none: the key comes back, so a missing translation never shows
  // as blank text.
  EXPECT_EQ(Localized(bundle.get(), CFSTR("Nowhere"), CFSTR("")), "Nowhere");
  EXPECT_EQ(Localized(bundle.get(), CFSTR("Job Routing"), nullptr, CFSTR("Other")), "Autre table");
  EXPECT_EQ(Localized(bundle.get(), CFSTR("Job Routing"), nullptr, CFSTR("Missing")), "Job Routing");
  // The table name is not followed as a path. Seen from a language folder, this one would lead to
  // the real French Other.strings and give "Autre table"; getting the key shows that it was
  // refused.
  EXPECT_EQ(Localized(bundle.get(), CFSTR("Job Routing"), nullptr, CFSTR("../French.lproj/Other")),
            "Job Routing");
}

TEST_F(BundleTest, MalformedTableIsSkippedNotFatal) {
  TempBundle folder("Pane.plugin", kInfo);
  AddTables(folder);
  folder.write("Contents/Resources/French.lproj/Localizable.strings",
               "\"Job Routing\" = \"Routage\"\n\"x\" = ");
  auto bundle = folder.create();
  Prefer({CFSTR("French")});
  testing::internal::CaptureStderr();
  EXPECT_EQ(Localized(bundle.get(), CFSTR("Job Routing"), nullptr), "Job Routing");  // from English
  // The same lookup again: the answer must stay the same, while the diagnostic must not be written
  // a second time.
  EXPECT_EQ(Localized(bundle.get(), CFSTR("Job Routing"), nullptr), "Job Routing");
  std::string diagnostics = testing::internal::GetCapturedStderr();
  EXPECT_NE(diagnostics.find("French.lproj/Localizable.strings: line 2: expected ';' after the value"),
            std::string::npos)
      << diagnostics;
  EXPECT_EQ(diagnostics.find("line 2", diagnostics.find("line 2") + 1), std::string::npos) << "reported once";
}

TEST_F(BundleTest, EachFailedAllocationLeavesNothingBehind) {
  TempBundle folder("Pane.plugin", kInfo);
  AddTables(folder);
  Prefer({CFSTR("French")});
  bool succeeded = false;
  // Lets the 1st, 2nd and later CF allocation fail in turn until a run gets both the bundle and
  // the text. If none of the 299 tries does, succeeded stays false and the test fails at the end.
  for (CFIndex n = 1; n < 300 && !succeeded; ++n) {
    PTFailAllocationAfter(n);
    CFRef<CFBundleRef> bundle = folder.create();
    CFRef<CFStringRef> text;
    if (bundle) text.reset(CFBundleCopyLocalizedString(bundle.get(), CFSTR("Job Routing"), nullptr, nullptr));
    // Disarmed before the checks, so that TextOf and the test's own reporting do not meet the
    // failure.
    PTFailAllocationAfter(0);
    if (bundle && text) {
      // A text that comes back must be the French one. A failed allocation may give null, but must
      // not be taken for a missing table and answered with the English text or the key.
      EXPECT_EQ(TextOf(text.get()), "Routage des travaux") << n;
      succeeded = true;
    }
  }
  EXPECT_TRUE(succeeded);
}

// The languages are those of the array as it is at each lookup: a mutable array set once
// and then changed in place, or set again after a change, is read anew.
TEST_F(BundleTest, LanguagesChangedInPlaceAreFollowed) {
  TempBundle folder("Pane.plugin", kInfo);
  AddTables(folder);
  auto bundle = folder.create();
  auto languages = CFRef<CFMutableArrayRef>::adopt(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
  CFArrayAppendValue(languages.get(), CFSTR("French"));
  HostSetPreferredLanguages(languages.get());
  EXPECT_EQ(Localized(bundle.get(), CFSTR("Job Routing"), nullptr), "Routage des travaux");
  // The host is not told of this change. Since it holds the same array object, the next lookup
  // must see English, which a list or a result remembered from the first lookup would miss.
  CFArraySetValueAtIndex(languages.get(), 0, CFSTR("English"));
  EXPECT_EQ(Localized(bundle.get(), CFSTR("Job Routing"), nullptr), "Job Routing");
  // The list is now fr, English, so the earlier entry wins and French is back.
  CFArrayInsertValueAtIndex(languages.get(), 0, CFSTR("fr"));
  EXPECT_EQ(Localized(bundle.get(), CFSTR("Job Routing"), nullptr), "Routage des travaux");
  CFArrayRemoveAllValues(languages.get());
  // An empty list names no language at all, so the lookup falls through to the development region.
  HostSetPreferredLanguages(languages.get());
  EXPECT_EQ(Localized(bundle.get(), CFSTR("Job Routing"), nullptr), "Job Routing");
}

TEST_F(BundleTest, PreferredLanguagesAreRetainedAndDefaultToEnglish) {
  CFArrayRef defaults = HostGetPreferredLanguages();
  ASSERT_EQ(CFArrayGetCount(defaults), 1);
  EXPECT_EQ(TextOf(static_cast<CFStringRef>(CFArrayGetValueAtIndex(defaults, 0))), "English");
  const void* values[] = {CFSTR("German")};
  CFArrayRef array = CFArrayCreate(nullptr, values, 1, &kCFTypeArrayCallBacks);
  HostSetPreferredLanguages(array);
  // One reference is the test's own and one the host's. After the release below, the host's alone
  // keeps the array alive for the comparison that follows.
  EXPECT_EQ(CFGetRetainCount(array), 2);
  CFRelease(array);
  EXPECT_EQ(HostGetPreferredLanguages(), array);
  // Null makes the host drop its array and return to the default list, so array must not be used
  // after this line.
  HostSetPreferredLanguages(nullptr);
  EXPECT_EQ(TextOf(static_cast<CFStringRef>(CFArrayGetValueAtIndex(HostGetPreferredLanguages(), 0))),
            "English");
}

}  // namespace
