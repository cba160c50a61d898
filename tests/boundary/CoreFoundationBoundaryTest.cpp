// CoreFoundationBoundaryTest.cpp - the CF entries that grow std containers and strings
// (collections, URLs, UUID texts, property lists, bundles, resource maps), each run with
// every operator new in turn throwing: a C failure (null, false, a status) comes back,
// and nothing is left behind.
#include <Carbon/Resources.h>

#include <cstring>
#include <string>

#include "LiveObjectTest.h"
#include "TempBundle.h"
#include "ThrowingNew.h"

using boundary::EachNewThrowing;
using cf::CFRef;

namespace {

// Calls Core Foundation functions while operator new is made to fail, and checks that they fail by
// return value and leave no objects behind. The fixture builds bundles and a Scene of ready
// objects first, so that a failure falls in the call under test and not in its inputs. One test
// hands the table of entries and the Scene to a shared runner; each entry makes its call and
// releases what came back. The other test arms the failure itself around dictionary removals, and
// goes on until a run no longer reaches the chosen allocation.
constexpr const char* kInfo =
    "<key>CFBundleIdentifier</key><string>com.example.test.Boundary</string>"
    "<key>CFBundleExecutable</key><string>Pane</string>"
    "<key>CFBundleDevelopmentRegion</key><string>English</string>";
// SetUp writes this as Pane.rsrc, named like the CFBundleExecutable in kInfo. Its one template is
// CNTL 128, the pair that the PTFindResourceTemplate entry asks for.
constexpr const char* kTemplates =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>CNTL</key><dict>"
    "<key>128</key><dict><key>kind</key><string>staticText</string><key>bounds</key><array>"
    "<integer>0</integer><integer>0</integer><integer>20</integer><integer>100</integer></array>"
    "<key>title</key><string>Print To:</string></dict></dict></dict></plist>";
// Nested containers and several value types make the parser build more than one kind of object.
constexpr const char* kPropertyList =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
    "<key>PrintTo</key><string>Confidential Print</string><key>Copies</key><integer>2</integer>"
    "<key>Choices</key><array><string>Printer</string><true/><real>1.5</real></array></dict></plist>";

// What the entries work on; made before any operator new throws.
struct Scene {
  // This text is also the key in the .strings files that SetUp writes, so the localized-string
  // entries have something to find.
  CFRef<CFStringRef> text = StringOf("Verify Print");
  // Stays null until SetUp, because it is built from the members around it.
  CFRef<CFArrayRef> array;
  CFRef<CFURLRef> folder = TempBundle::urlFor("/tmp");
  CFRef<CFUUIDRef> uuid = CFRef<CFUUIDRef>::adopt(
      CFUUIDCreateWithBytes(nullptr, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16));
  // strlen leaves out the terminating NUL, which is not part of the XML.
  CFRef<CFDataRef> propertyList =
      CFRef<CFDataRef>::adopt(CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(kPropertyList),
                                           static_cast<CFIndex>(std::strlen(kPropertyList))));
  CFRef<CFURLRef> bundleURL;  // a bundle nobody holds: each creation reads it afresh
  CFRef<CFBundleRef> bundle;  // a second one, held throughout
  CFRef<CFBundleRef> plugIn;  // the test plug-in, with an executable
};

using Entry = boundary::Entry<Scene>;

// Takes over the caller's reference. Null is a normal result when memory runs out, and CFRelease
// must not be given null. The constant true lets an entry be a single expression.
template <typename T>
bool Release(T made) {
  if (made) CFRelease(made);
  return true;
}

// An entry returns true when its outcome is acceptable, and a null result is. Only the
// CFBundleOpenBundleResourceMap entry can return false; the others rely on the runner to notice
// exceptions and leftovers.
const Entry kEntries[] = {
    {"CFArrayCreateCopy", [](const Scene& s) { return Release(CFArrayCreateCopy(nullptr, s.array.get())); }},
    {"CFArrayCreateMutableCopy",
     [](const Scene& s) { return Release(CFArrayCreateMutableCopy(nullptr, 0, s.array.get())); }},
    {"CFURLCreateWithFileSystemPath",
     [](const Scene& s) {
       return Release(CFURLCreateWithFileSystemPath(nullptr, s.text.get(), kCFURLPOSIXPathStyle, false));
     }},
    {"CFURLCreateFromFileSystemRepresentation",
     [](const Scene&) {
       // These 56 characters outgrow the inline buffer of the usual std::string, so a copy held in
       // one has to allocate.
       const char path[] = "/tmp/a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/q/r/s/t/u/v/w/x/y/z";
       return Release(CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path),
                                                              sizeof path - 1, true));
     }},
    {"CFURLCreateCopyAppendingPathComponent",
     [](const Scene& s) {
       return Release(CFURLCreateCopyAppendingPathComponent(nullptr, s.folder.get(), s.text.get(), false));
     }},
    {"CFURLCopyFileSystemPath",
     [](const Scene& s) { return Release(CFURLCopyFileSystemPath(s.folder.get(), kCFURLPOSIXPathStyle)); }},
    {"CFUUIDCreateString", [](const Scene& s) { return Release(CFUUIDCreateString(nullptr, s.uuid.get())); }},
    {"CFCopyDescription", [](const Scene& s) { return Release(CFCopyDescription(s.array.get())); }},
    {"CFPropertyListCreateFromXMLData",
     [](const Scene& s) {
       // Starts as null because a failing call may leave it unset; when it is set, the caller owns
       // it, as it owns the list.
       CFStringRef error = nullptr;
       CFPropertyListRef list = CFPropertyListCreateFromXMLData(nullptr, s.propertyList.get(),
                                                                kCFPropertyListMutableContainers, &error);
       Release(error);
       return Release(list);
     }},
    {"CFPropertyListCreateXMLData",
     [](const Scene& s) { return Release(CFPropertyListCreateXMLData(nullptr, s.array.get())); }},
    {"CFBundleCreate", [](const Scene& s) { return Release(CFBundleCreate(nullptr, s.bundleURL.get())); }},
    {"CFBundleCopyBundleURL", [](const Scene& s) { return Release(CFBundleCopyBundleURL(s.bundle.get())); }},
    {"CFBundleCopyExecutableURL",
     [](const Scene& s) { return Release(CFBundleCopyExecutableURL(s.bundle.get())); }},
    {"CFBundleCopyResourcesDirectoryURL",
     [](const Scene& s) { return Release(CFBundleCopyResourcesDirectoryURL(s.bundle.get())); }},
    {"CFBundleCopyLocalizedString",
     [](const Scene& s) {
       return Release(CFBundleCopyLocalizedString(s.bundle.get(), s.text.get(), nullptr, nullptr));
     }},
    {"CFBundleCopyLocalizedString (named table)",
     [](const Scene& s) {
       // Made inside the entry, so its own allocations are among those that may fail. The name
       // matches the Other.strings file in the held bundle.
       auto table = StringOf("Other");
       return Release(CFBundleCopyLocalizedString(s.bundle.get(), s.text.get(), nullptr, table.get()));
     }},
    {"CFBundleLoadExecutableAndReturnError",
     [](const Scene& s) {
       CFStringRef error = nullptr;
       CFBundleLoadExecutableAndReturnError(s.bundle.get(), &error);  // it has none
       return Release(error);
     }},
    {"CFBundleLoadExecutable and CFBundleUnloadExecutable",
     [](const Scene& s) {
       CFBundleLoadExecutable(s.plugIn.get());
       // Runs whether or not the load succeeded, so the next run starts from an unloaded plug-in.
       CFBundleUnloadExecutable(s.plugIn.get());
       return true;
     }},
    {"CFBundleGetFunctionPointerForName",
     [](const Scene& s) {
       auto name = StringOf("TestPlugInFactory");
       CFBundleGetFunctionPointerForName(s.plugIn.get(), name.get());
       // Looking up a function can load the executable, so it is unloaded here as well.
       CFBundleUnloadExecutable(s.plugIn.get());
       return true;
     }},
    {"CFBundleOpenBundleResourceMap",
     [](const Scene& s) {
       ResFileRefNum map = CFBundleOpenBundleResourceMap(s.bundle.get());
       // A failed open must also leave an error in ResError; a missing map with noErr fails the
       // entry.
       if (map == kResFileNotOpened) return ResError() != noErr;
       CFBundleCloseBundleResourceMap(s.bundle.get(), map);
       return true;
     }},
    {"PTFindResourceTemplate",
     [](const Scene& s) {
       ResFileRefNum map = CFBundleOpenBundleResourceMap(s.bundle.get());
       // The result is ignored, and the lookup runs even when no map was opened, so that path is
       // exercised too.
       PTFindResourceTemplate('CNTL', 128);
       if (map != kResFileNotOpened) CFBundleCloseBundleResourceMap(s.bundle.get(), map);
       return true;
     }},
};

class CoreFoundationBoundaryTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    fresh_.write("Contents/Resources/English.lproj/Localizable.strings", "\"Verify Print\" = \"Verify\";\n");
    held_.write("Contents/Resources/English.lproj/Localizable.strings", "\"Verify Print\" = \"Verify\";\n");
    held_.write("Contents/Resources/English.lproj/Other.strings", "\"Verify Print\" = \"Other\";\n");
    held_.write("Contents/Resources/Pane.rsrc", kTemplates);
    // Three different types, so copying or describing the array deals with mixed elements. The
    // type callbacks make the array retain each one.
    const void* values[] = {scene_.text.get(), scene_.folder.get(), scene_.uuid.get()};
    scene_.array = CFRef<CFArrayRef>::adopt(CFArrayCreate(nullptr, values, 3, &kCFTypeArrayCallBacks));
    scene_.bundleURL = fresh_.url();
    scene_.bundle = held_.create();
    scene_.plugIn =
        CFRef<CFBundleRef>::adopt(CFBundleCreate(nullptr, TempBundle::urlFor(TEST_PLUGIN_BUNDLE).get()));
    // The entries pass these to CF calls without checking them, so a null has to stop the test
    // here.
    ASSERT_TRUE(scene_.array && scene_.bundle && scene_.plugIn);
  }
  void TearDown() override {
    // A new Scene has its default text, folder, UUID and data but no array or bundles, which is
    // how the fixture stood when SetUp began. The objects made in SetUp are thus let go before the
    // base class finishes.
    scene_ = Scene();
    LiveObjectTest::TearDown();
  }

  // The bundles are declared before scene_, so they are destroyed after it and outlast the
  // references to them.
  TempBundle fresh_{"Fresh.bundle", kInfo};
  TempBundle held_{"Held.bundle", kInfo};
  Scene scene_;
};

TEST_F(CoreFoundationBoundaryTest, EachEntryFailsAsACFunctionWhenNewThrows) {
  boundary::ExpectEachEntryFailsCleanly(kEntries, scene_);
}

// A dictionary drops its removed entries once they are the majority; when that cannot be
// done for want of memory, the removals still stand and every other entry is still found.
TEST_F(CoreFoundationBoundaryTest, ARemovalThatCannotCompactKeepsEveryEntry) {
  constexpr int kMade = 40;
  // The smallest majority: 21 of 40, where 20 would be exactly half.
  constexpr int kRemoved = kMade / 2 + 1;
  // n selects the allocation that throws. 1000 is only a bound; the loop normally ends at the
  // break below.
  for (long n = 1; n < 1000; ++n) {
    auto dictionary = CFRef<CFMutableDictionaryRef>::adopt(CFDictionaryCreateMutable(
        nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
    CFRef<CFNumberRef> numbers[kMade];
    for (int i = 0; i < kMade; ++i) {
      numbers[i] = CFRef<CFNumberRef>::adopt(CFNumberCreate(nullptr, kCFNumberIntType, &i));
      // Each number is both key and value, so a later lookup can be checked by comparing pointers.
      CFDictionarySetValue(dictionary.get(), numbers[i].get(), numbers[i].get());
    }
    ASSERT_EQ(CFDictionaryGetCount(dictionary.get()), kMade);
    // Counted after filling. The numbers array keeps its own references, so removing entries must
    // not change this count.
    const CFIndex live = PTGetLiveObjectCount();
    boundary::ThrowAtNew(n);
    // The exception is only noted here, since asserting while operator new is armed could itself
    // throw.
    bool escaped = false;
    try {
      for (int i = 0; i < kRemoved; ++i) CFDictionaryRemoveValue(dictionary.get(), numbers[i].get());
    } catch (...) {
      escaped = true;
    }
    // Read before ThrowAtNew is called again; the disarming then comes before the assertions,
    // whose messages allocate.
    const long made = boundary::NewCallsSinceArmed();
    boundary::ThrowAtNew(0);
    ASSERT_FALSE(escaped) << "operator new number " << n << " threw out of CFDictionaryRemoveValue";
    EXPECT_EQ(CFDictionaryGetCount(dictionary.get()), kMade - kRemoved) << n;
    EXPECT_EQ(PTGetLiveObjectCount(), live) << n;
    // Entries 0 to 20 must be gone, and 21 to 39 must still give their own number.
    for (int i = 0; i < kMade; ++i)
      EXPECT_EQ(CFDictionaryGetValue(dictionary.get(), numbers[i].get()),
                i < kRemoved ? nullptr : numbers[i].get())
          << "entry " << i << " after operator new number " << n << " threw";
    // The chosen allocation was never reached, so this run had no failure and every earlier one
    // has been tried. If the removals allocate 3 times, the run with n = 4 ends the loop.
    if (made < n) break;
  }
}

}  // namespace
