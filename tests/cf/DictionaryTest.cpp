// DictionaryTest.cpp - dictionaries: CF-type callbacks, insertion order, set/add/replace/
// remove, copies, bad arguments.
#include <cfref/CFRef.h>

#include <vector>

#include "LiveObjectTest.h"

using cf::CFRef;

namespace {

// Checks CFDictionary behaviour by calling the CF functions directly and reading back counts,
// values, key order and retain counts. Small static helpers build an unlimited dictionary and turn
// its keys into text, so a test can compare order with a plain vector. The base fixture records
// the number of live CF objects before a test and compares it afterwards, so a reference that is
// not given back fails the test even when its own expectations hold. Tests of failed allocation
// arm a shared hook just before the call under test and switch it off before looking at the
// result.
class DictionaryTest : public LiveObjectTest {
 protected:
  // A capacity of 0 sets no limit. adopt takes over the reference that the Create call returns, so
  // the dictionary goes when the CFRef does and the live count balances.
  static CFRef<CFMutableDictionaryRef> MakeMutable() {
    return CFRef<CFMutableDictionaryRef>::adopt(CFDictionaryCreateMutable(
        nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
  }
  static CFRef<CFStringRef> Make(const char* text) { return StringOf(text); }
  // Returns the key texts in the order the dictionary reports them. The buffer is sized from the
  // count first, since the CF call writes one pointer per entry without knowing the buffer's size.
  // The pointers are borrowed, so nothing is released here, and the cast requires keys that are
  // strings.
  static std::vector<std::string> KeysOf(CFDictionaryRef dictionary) {
    std::vector<const void*> keys(static_cast<size_t>(CFDictionaryGetCount(dictionary)));
    CFDictionaryGetKeysAndValues(dictionary, keys.data(), nullptr);
    std::vector<std::string> texts;
    for (const void* key : keys) texts.push_back(TextOf(static_cast<CFStringRef>(key)));
    return texts;
  }
};

TEST_F(DictionaryTest, LooksUpByContentNotIdentity) {
  auto dictionary = MakeMutable();
  auto key = Make("PrintTo");
  auto value = Make("JRConf");
  CFDictionarySetValue(dictionary.get(), key.get(), value.get());
  // One reference belongs to the local CFRef and one to the dictionary, so 2 shows that key and
  // value were each retained once.
  EXPECT_EQ(CFGetRetainCount(key.get()), 2);
  EXPECT_EQ(CFGetRetainCount(value.get()), 2);

  // This string is made separately from the stored key, so the hits below come from the hash and
  // equality callbacks and not from comparing pointers.
  auto sameText = Make("PrintTo");
  EXPECT_EQ(CFDictionaryGetValue(dictionary.get(), sameText.get()), value.get());
  EXPECT_EQ(CFDictionaryGetValue(dictionary.get(), CFSTR("PrintTo")), value.get());
  // The IfPresent form reports presence in its return value and hands the stored pointer out
  // through the last argument.
  const void* found = nullptr;
  EXPECT_TRUE(CFDictionaryGetValueIfPresent(dictionary.get(), sameText.get(), &found));
  EXPECT_EQ(found, value.get());
  // Matching is case sensitive: "printto" differs from the stored "PrintTo" only in case and must
  // miss.
  EXPECT_FALSE(CFDictionaryGetValueIfPresent(dictionary.get(), CFSTR("printto"), &found));
  EXPECT_FALSE(CFDictionaryContainsKey(dictionary.get(), CFSTR("JRUSERNAME")));
}

TEST_F(DictionaryTest, KeepsInsertionOrderThroughRemovalsAndReplacements) {
  auto dictionary = MakeMutable();
  const char* names[] = {"zeta", "alpha", "mu",  "beta",  "omega", "kappa", "eta",
                         "iota", "nu",    "xi",  "pi",    "rho",   "sigma", "tau",
                         "phi",  "chi",   "psi", "gamma", "delta", "theta"};
  // The temporary string is released at the end of the statement, so from then on the dictionary's
  // own retain keeps the key alive. The removals below build new strings again and therefore
  // depend on equality by content.
  for (const char* name : names) CFDictionarySetValue(dictionary.get(), Make(name).get(), kCFBooleanTrue);
  // Remove most of them (enough to make the table compact itself), replace one.
  for (size_t i = 0; i < 20; ++i)
    if (i % 5 != 0) CFDictionaryRemoveValue(dictionary.get(), Make(names[i]).get());
  // The loop keeps indexes 0, 5, 10 and 15, that is zeta, kappa, pi and chi, and removes the other
  // 16 names, "omega" at index 4 among them.
  CFDictionarySetValue(dictionary.get(), CFSTR("omega"), kCFBooleanFalse);
  CFDictionarySetValue(dictionary.get(), CFSTR("new"), kCFBooleanFalse);
  // "omega" was removed, so setting it again adds it at the end.
  EXPECT_EQ(KeysOf(dictionary.get()),
            (std::vector<std::string>{"zeta", "kappa", "pi", "chi", "omega", "new"}));
  // Order alone would not show that lookup still works after so many removals. A survivor must be
  // found, the key added again must give its new value, and a removed key must give null.
  EXPECT_EQ(CFDictionaryGetValue(dictionary.get(), CFSTR("chi")), kCFBooleanTrue);
  EXPECT_EQ(CFDictionaryGetValue(dictionary.get(), CFSTR("omega")), kCFBooleanFalse);
  EXPECT_EQ(CFDictionaryGetValue(dictionary.get(), CFSTR("mu")), nullptr);
}

// Runs the same two calls through each function: one on "k", which is present, and one on "m",
// which is missing. Replace, for example, turns "k" from "old" to "new" but leaves "m" absent,
// while add keeps "old" and inserts "m".
TEST_F(DictionaryTest, SetAddAndReplaceDifferOnPresentAndMissingKeys) {
  struct Case {
    const char* name;
    // The three CF functions share this signature, which lets the table hold them as plain
    // function pointers.
    void (*operation)(CFMutableDictionaryRef, const void*, const void*);
    const char* afterPresent;  // value of "k" after the call when "k" held "old"
    bool addsMissing;          // whether the call adds "m"
  };
  const Case cases[] = {
      {"set", CFDictionarySetValue, "new", true},
      {"add", CFDictionaryAddValue, "old", true},
      {"replace", CFDictionaryReplaceValue, "new", false},
  };
  for (const Case& c : cases) {
    // A new dictionary for each case keeps an "m" added by one function from being seen in the
    // next.
    auto dictionary = MakeMutable();
    CFDictionarySetValue(dictionary.get(), CFSTR("k"), CFSTR("old"));
    c.operation(dictionary.get(), CFSTR("k"), CFSTR("new"));
    c.operation(dictionary.get(), CFSTR("m"), CFSTR("new"));
    // The name is streamed into the message because the failing line is the same for all three
    // cases.
    EXPECT_EQ(TextOf(static_cast<CFStringRef>(CFDictionaryGetValue(dictionary.get(), CFSTR("k")))),
              c.afterPresent)
        << c.name;
    EXPECT_EQ(CFDictionaryContainsKey(dictionary.get(), CFSTR("m")), c.addsMissing) << c.name;
  }
}

TEST_F(DictionaryTest, ReplacingAndRemovingReleaseExactlyOnce) {
  auto dictionary = MakeMutable();
  auto first = Make("first");
  auto second = Make("second");
  CFDictionarySetValue(dictionary.get(), CFSTR("k"), first.get());
  CFDictionarySetValue(dictionary.get(), CFSTR("k"), second.get());
  // Replacing gave back the dictionary's reference to the first value, which leaves the local one.
  // The second value now has two owners.
  EXPECT_EQ(CFGetRetainCount(first.get()), 1);
  EXPECT_EQ(CFGetRetainCount(second.get()), 2);
  // Storing the value that is already there must leave its count at 2: a retain without a release
  // would give 3, a release without a retain 1.
  CFDictionarySetValue(dictionary.get(), CFSTR("k"), second.get());  // the same value again
  EXPECT_EQ(CFGetRetainCount(second.get()), 2);
  // Removal drops the dictionary's reference, so the count returns to 1 while the local CFRef
  // still holds the value.
  CFDictionaryRemoveValue(dictionary.get(), CFSTR("k"));
  EXPECT_EQ(CFGetRetainCount(second.get()), 1);
  EXPECT_EQ(CFDictionaryGetCount(dictionary.get()), 0);
}

TEST_F(DictionaryTest, CreateWithArraysAndCopies) {
  // "b" appears twice, at indexes 0 and 2, to show what a duplicate key does during creation.
  const void* keys[] = {CFSTR("b"), CFSTR("a"), CFSTR("b")};
  const void* values[] = {CFSTR("1"), CFSTR("2"), CFSTR("3")};
  auto dictionary = CFRef<CFDictionaryRef>::adopt(CFDictionaryCreate(
      nullptr, keys, values, 3, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
  ASSERT_TRUE(dictionary);
  EXPECT_EQ(CFDictionaryGetCount(dictionary.get()), 2);  // the later "b" wins
  // The later pair replaces the value in place: "b" goes from "1" to "3" but keeps its first
  // position, so the order is b, a and not a, b.
  EXPECT_TRUE(CFEqual(CFDictionaryGetValue(dictionary.get(), CFSTR("b")), CFSTR("3")));
  EXPECT_EQ(KeysOf(dictionary.get()), (std::vector<std::string>{"b", "a"}));

  // Immutable: mutation is refused.
  CFDictionarySetValue(const_cast<CFMutableDictionaryRef>(dictionary.get()), CFSTR("c"), CFSTR("4"));
  // The const_cast above only satisfies the compiler; the refusal happens at run time. Had "c"
  // gone in, the count would be 3.
  EXPECT_EQ(CFDictionaryGetCount(dictionary.get()), 2);

  // The copy starts out equal to its source and must then be independent: setting "a" to "9" in
  // the copy leaves "2" in the original, and the two stop being equal.
  auto copy =
      CFRef<CFMutableDictionaryRef>::adopt(CFDictionaryCreateMutableCopy(nullptr, 0, dictionary.get()));
  EXPECT_TRUE(CFEqual(copy.get(), dictionary.get()));
  CFDictionarySetValue(copy.get(), CFSTR("a"), CFSTR("9"));
  EXPECT_FALSE(CFEqual(copy.get(), dictionary.get()));
  EXPECT_TRUE(CFEqual(CFDictionaryGetValue(dictionary.get(), CFSTR("a")), CFSTR("2")));
  // Equality looks at contents, so an immutable copy equals the mutable dictionary it was made
  // from.
  auto frozen = CFRef<CFDictionaryRef>::adopt(CFDictionaryCreateCopy(nullptr, copy.get()));
  EXPECT_TRUE(CFEqual(frozen.get(), copy.get()));
}

TEST_F(DictionaryTest, CopyStringKeysAreNotChangedByTheCallersString) {
  // These key callbacks copy the string on insertion instead of retaining it. With the retaining
  // callbacks the stored key would be the caller's own mutable string, and the append below would
  // turn it into "key-changed" inside the table.
  auto dictionary = CFRef<CFMutableDictionaryRef>::adopt(CFDictionaryCreateMutable(
      nullptr, 0, &kCFCopyStringDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
  auto key = CFRef<CFMutableStringRef>::adopt(CFStringCreateMutable(nullptr, 0));
  CFStringAppendCString(key.get(), "key", kCFStringEncodingUTF8);
  CFDictionarySetValue(dictionary.get(), key.get(), CFSTR("v"));
  CFStringAppendCString(key.get(), "-changed", kCFStringEncodingUTF8);
  EXPECT_TRUE(CFDictionaryContainsKey(dictionary.get(), CFSTR("key")));
}

TEST_F(DictionaryTest, CapacityRefusesNewKeysButNotReplacement) {
  // A capacity of 1 is a hard limit here. "a" fills it, "b" would be a second entry and is dropped
  // without a report, and the second "a" goes through because replacing a value needs no new
  // entry.
  auto dictionary = CFRef<CFMutableDictionaryRef>::adopt(CFDictionaryCreateMutable(
      nullptr, 1, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
  CFDictionarySetValue(dictionary.get(), CFSTR("a"), CFSTR("1"));
  CFDictionarySetValue(dictionary.get(), CFSTR("b"), CFSTR("2"));
  CFDictionarySetValue(dictionary.get(), CFSTR("a"), CFSTR("3"));
  EXPECT_EQ(CFDictionaryGetCount(dictionary.get()), 1);
  EXPECT_TRUE(CFEqual(CFDictionaryGetValue(dictionary.get(), CFSTR("a")), CFSTR("3")));
}

TEST_F(DictionaryTest, BadArgumentsGiveNullOrNothing) {
  // A count of 1 with no key or value array cannot be satisfied, so creation gives null, as it
  // does below for a negative capacity and a null source.
  EXPECT_EQ(CFDictionaryCreate(nullptr, nullptr, nullptr, 1, nullptr, nullptr), nullptr);
  EXPECT_EQ(CFDictionaryCreateMutable(nullptr, -1, nullptr, nullptr), nullptr);
  EXPECT_EQ(CFDictionaryCreateCopy(nullptr, nullptr), nullptr);
  EXPECT_EQ(CFDictionaryGetCount(nullptr), 0);
  EXPECT_EQ(CFDictionaryGetValue(nullptr, CFSTR("k")), nullptr);
  EXPECT_FALSE(CFDictionaryGetValueIfPresent(nullptr, CFSTR("k"), nullptr));
  // These calls return nothing, so the check is that they come back at all with a null dictionary.
  CFDictionarySetValue(nullptr, CFSTR("k"), CFSTR("v"));
  CFDictionaryRemoveValue(nullptr, CFSTR("k"));
  CFDictionaryGetKeysAndValues(nullptr, nullptr, nullptr);
  auto dictionary = MakeMutable();
  // Removing a key that is not there is a quiet no-op, on an empty dictionary too.
  CFDictionaryRemoveValue(dictionary.get(), CFSTR("missing"));
  EXPECT_EQ(CFDictionaryGetCount(dictionary.get()), 0);
}

// Makes a different allocation fail on each round by raising n until the copy succeeds. A failed
// round must return null and free what it had already built; the fixture's live count would show
// anything left over.
TEST_F(DictionaryTest, EachFailedAllocationInACopyLeavesNothingBehind) {
  auto source = MakeMutable();
  CFDictionarySetValue(source.get(), CFSTR("a"), CFSTR("1"));
  // Once this statement ends, the source holds the reference to "2", so a failed copy that
  // released it once too often would damage the source.
  CFDictionarySetValue(source.get(), CFSTR("b"), Make("2").get());
  for (CFIndex n = 1; n < 10; ++n) {
    PTFailAllocationAfter(n);
    CFDictionaryRef copy = CFDictionaryCreateCopy(nullptr, source.get());
    // The hook goes off before the result is examined, so the comparison and the release run with
    // normal allocation.
    PTFailAllocationAfter(0);
    if (copy) {
      EXPECT_TRUE(CFEqual(copy, source.get()));
      CFRelease(copy);
      break;
    }
  }
}

// A dictionary that copies its keys makes no entry when the copy fails: an entry with a
// null key would be found by nothing and described as garbage.
TEST_F(DictionaryTest, FailedKeyCopyMakesNoEntry) {
  auto dictionary = CFRef<CFMutableDictionaryRef>::adopt(CFDictionaryCreateMutable(
      nullptr, 0, &kCFCopyStringDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
  auto key = CFRef<CFMutableStringRef>::adopt(CFStringCreateMutable(nullptr, 0));
  CFStringAppend(key.get(), CFSTR("JRUSERNAME"));
  // The hook is armed after the key has been built, so the failure lands inside the set call and
  // not in the setup.
  PTFailAllocationAfter(1);  // the key's copy
  CFDictionarySetValue(dictionary.get(), key.get(), CFSTR("ann"));
  PTFailAllocationAfter(0);
  EXPECT_EQ(CFDictionaryGetCount(dictionary.get()), 0);
  EXPECT_EQ(CFDictionaryGetValue(dictionary.get(), key.get()), nullptr);
  // The same call with the same key now succeeds, which shows that the failed attempt left the
  // table usable.
  CFDictionarySetValue(dictionary.get(), key.get(), CFSTR("ann"));
  EXPECT_EQ(KeysOf(dictionary.get()), std::vector<std::string>{"JRUSERNAME"});
}

// Growth reaches the failure hook: a string, an array or a dictionary that cannot grow
// keeps what it held, and the next attempt succeeds.
TEST_F(DictionaryTest, GrowthFailuresLeaveCollectionsAsTheyWere) {
  auto dictionary = MakeMutable();
  // An empty dictionary needs storage for its first entry, so failing the next allocation hits the
  // growth itself.
  PTFailAllocationAfter(1);
  CFDictionarySetValue(dictionary.get(), CFSTR("a"), CFSTR("1"));
  PTFailAllocationAfter(0);
  EXPECT_EQ(CFDictionaryGetCount(dictionary.get()), 0);

  auto array = CFRef<CFMutableArrayRef>::adopt(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
  PTFailAllocationAfter(1);
  CFArrayAppendValue(array.get(), CFSTR("x"));
  PTFailAllocationAfter(0);
  EXPECT_EQ(CFArrayGetCount(array.get()), 0);

  auto text = CFRef<CFMutableStringRef>::adopt(CFStringCreateMutable(nullptr, 0));
  // The unary plus turns each lambda into a plain function pointer. Without it the four would have
  // four different types and the braced list could not be deduced.
  for (auto grow : {+[](CFMutableStringRef s) { CFStringAppend(s, CFSTR("Ann")); },
                    +[](CFMutableStringRef s) { CFStringAppendCString(s, "Ann", kCFStringEncodingUTF8); },
                    +[](CFMutableStringRef s) { CFStringPad(s, CFSTR("#"), 4, 0); },
                    +[](CFMutableStringRef s) { CFStringReplace(s, CFRangeMake(0, 0), CFSTR("Ann")); }}) {
    // Armed again for each way of growing. Since a refused growth leaves the string empty, the
    // next round also starts at length 0 and has to allocate.
    PTFailAllocationAfter(1);
    grow(text.get());
    PTFailAllocationAfter(0);
    EXPECT_EQ(CFStringGetLength(text.get()), 0);
  }
  CFStringAppend(text.get(), CFSTR("Ann"));
  EXPECT_EQ(TextOf(text.get()), "Ann");
}

}  // namespace

namespace {

TEST_F(DictionaryTest, DescriptionListsEntriesInOrder) {
  auto dictionary = MakeMutable();
  CFDictionarySetValue(dictionary.get(), CFSTR("PrintTo"), CFSTR("JRConf"));
  CFDictionarySetValue(dictionary.get(), CFSTR("JRUSERNAME"), CFSTR("ann"));
  // CFCopyDescription returns a reference the caller owns, so it is adopted; otherwise the live
  // count would be off at the end.
  auto description = CFRef<CFStringRef>::adopt(CFCopyDescription(dictionary.get()));
  std::string text = TextOf(description.get());
  EXPECT_NE(text.find("PrintTo"), std::string::npos) << text;
  // Compares the first entry's value with the second entry's key, so the first pair has to be
  // written out before the second begins.
  EXPECT_LT(text.find("JRConf"), text.find("JRUSERNAME")) << text;
}

}  // namespace
