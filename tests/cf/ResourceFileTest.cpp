// ResourceFileTest.cpp - bundle resource maps and the current-file chain that templates
// are found in.
#include <Carbon/Resources.h>

#include "LiveObjectTest.h"
#include "TempBundle.h"

using cf::CFRef;

namespace {

// Opens the resource maps of temporary bundles and looks templates up by type and number, to see
// which open files are searched. The tests write the text made here, a list with one 'CNTL' entry,
// into a bundle described by Info; opening its map makes that file the current one. The current
// file, the number of open files and the status from ResError are shared by the process. The
// status therefore has to be read right after the call it belongs to, and the fixture checks or
// restores the other two after each test.
std::string Templates(int resID, const char* title) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>CNTL</key><dict>"
         "<key>" +
         std::to_string(resID) +
         "</key><dict><key>kind</key><string>staticText</string>"
         "<key>bounds</key><array><integer>0</integer><integer>0</integer><integer>20</integer><integer>100</"
         "integer></array>"
         "<key>title</key><string>" +
         title + "</string></dict></dict></dict></plist>";
}

// The executable's name, Pane, matches the Pane.rsrc that the tests write; only the identifier
// differs between bundles.
std::string Info(const char* identifier) {
  return std::string("<key>CFBundleIdentifier</key><string>") + identifier +
         "</string><key>CFBundleExecutable</key><string>Pane</string>";
}

class ResourceFileTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    // The base is set up first and torn down last, so both readings are taken inside its work.
    LiveObjectTest::SetUp();
    filesAtStart_ = PTGetOpenResourceFileCount();
    fileAtStart_ = CurResFile();
  }
  void TearDown() override {
    // A map that a test left open fails here. The current file is then put back, so the next test
    // starts from the same place.
    EXPECT_EQ(PTGetOpenResourceFileCount(), filesAtStart_);
    UseResFile(fileAtStart_);
    LiveObjectTest::TearDown();
  }
  static std::string TitleOf(CFDictionaryRef found) {
    return found ? TextOf(static_cast<CFStringRef>(CFDictionaryGetValue(found, CFSTR("title")))) : "<none>";
  }

 private:
  CFIndex filesAtStart_ = 0;
  SInt16 fileAtStart_ = 0;
};

TEST_F(ResourceFileTest, OpensOnceClosesOnceAndRestoresTheEarlierFile) {
  TempBundle folder("Pane.plugin", Info("com.example.res.A"));
  folder.write("Contents/Resources/Pane.rsrc", Templates(7110, "Print To:"));
  auto bundle = folder.create();
  SInt16 before = CurResFile();

  SInt16 refNum = CFBundleOpenBundleResourceMap(bundle.get());
  ASSERT_GT(refNum, 0);
  EXPECT_EQ(ResError(), noErr);
  EXPECT_EQ(CurResFile(), refNum);
  EXPECT_EQ(TitleOf(PTFindResourceTemplate('CNTL', 7110)), "Print To:");
  EXPECT_EQ(PTFindResourceTemplate('CNTL', 7111), nullptr);
  // The status is that of the last call, here the search that missed.
  EXPECT_EQ(ResError(), resNotFound);

  // A second open answers the same file; it stays until the last close.
  CFIndex open = PTGetOpenResourceFileCount();
  EXPECT_EQ(CFBundleOpenBundleResourceMap(bundle.get()), refNum);
  EXPECT_EQ(PTGetOpenResourceFileCount(), open);
  // Two opens need two closes: the first leaves the number of open files as it is, the second
  // lowers it by one.
  CFBundleCloseBundleResourceMap(bundle.get(), refNum);
  EXPECT_EQ(PTGetOpenResourceFileCount(), open);
  CFBundleCloseBundleResourceMap(bundle.get(), refNum);
  EXPECT_EQ(PTGetOpenResourceFileCount(), open - 1);
  EXPECT_EQ(CurResFile(), before);

  // Closing again is refused with a status, and nothing else closes.
  CFBundleCloseBundleResourceMap(bundle.get(), refNum);
  EXPECT_EQ(ResError(), resFNotFound);
  EXPECT_EQ(PTGetOpenResourceFileCount(), open - 1);
}

TEST_F(ResourceFileTest, TemplatesComeOnlyFromTheCurrentFileAndEarlierOnes) {
  TempBundle first("First.plugin", Info("com.example.res.First"));
  first.write("Contents/Resources/Pane.rsrc", Templates(100, "first"));
  TempBundle second("Second.plugin", Info("com.example.res.Second"));
  second.write("Contents/Resources/Pane.rsrc", Templates(200, "second"));
  auto firstBundle = first.create();
  auto secondBundle = second.create();
  SInt16 system = CurResFile();

  SInt16 one = CFBundleOpenBundleResourceMap(firstBundle.get());
  SInt16 two = CFBundleOpenBundleResourceMap(secondBundle.get());
  ASSERT_GT(one, 0);
  // The order of opening matters to the cases below, as the search goes from the current file to
  // those opened before it.
  ASSERT_GT(two, one);
  struct Case {
    SInt16 current;
    const char* found100;
    const char* found200;
  };
  const Case cases[] = {
      {two, "first", "second"},  // the later file sees the earlier one
      {one, "first", "<none>"},  // the earlier file does not see the later one
      {kSystemResFile, "<none>", "<none>"},
  };
  for (const Case& c : cases) {
    UseResFile(c.current);
    EXPECT_EQ(ResError(), noErr);
    // 100 and 200 each occur in one file only, so the title also tells which file answered.
    EXPECT_EQ(TitleOf(PTFindResourceTemplate('CNTL', 100)), c.found100) << c.current;
    EXPECT_EQ(TitleOf(PTFindResourceTemplate('CNTL', 200)), c.found200) << c.current;
  }
  EXPECT_EQ(PTFindResourceTemplate('MENU', 100), nullptr);

  // Closing the current file makes the one opened before it current.
  UseResFile(two);
  // The loop ended with the system file current, so the later file is chosen again before it is
  // closed.
  CFBundleCloseBundleResourceMap(secondBundle.get(), two);
  EXPECT_EQ(CurResFile(), one);
  CFBundleCloseBundleResourceMap(firstBundle.get(), one);
  EXPECT_EQ(CurResFile(), system);
}

TEST_F(ResourceFileTest, UnknownFileNumbersChangeNothing) {
  SInt16 current = CurResFile();
  UseResFile(12345);
  EXPECT_EQ(ResError(), resFNotFound);
  EXPECT_EQ(CurResFile(), current);
  // A valid number clears the error of the failed call before it.
  UseResFile(kSystemResFile);
  EXPECT_EQ(ResError(), noErr);
}

TEST_F(ResourceFileTest, BundlesWithoutAUsableResourceFileGiveAClearStatus) {
  struct Case {
    const char* name;
    const char* contents;  // null: no file
    OSErr status;
  };
  // Two kinds of failure are told apart: no file gives resFNotFound, while a file whose content is
  // not a dictionary of dictionaries gives mapReadErr.
  const Case cases[] = {
      {"no resource file", nullptr, resFNotFound},
      {"not XML", "this is not a property list", mapReadErr},
      {"not a dictionary", "<plist version=\"1.0\"><array/></plist>", mapReadErr},
      {"type entry not a dictionary",
       "<plist version=\"1.0\"><dict><key>CNTL</key><string>x</string></dict></plist>", mapReadErr},
  };
  for (const Case& c : cases) {
    TempBundle folder("Pane.plugin", Info("com.example.res.Bad"));
    if (c.contents) folder.write("Contents/Resources/Pane.rsrc", c.contents);
    auto bundle = folder.create();
    SInt16 current = CurResFile();
    EXPECT_EQ(CFBundleOpenBundleResourceMap(bundle.get()), kResFileNotOpened) << c.name;
    EXPECT_EQ(ResError(), c.status) << c.name;
    // A failed open must not move the current file, or later searches would start at the wrong
    // one.
    EXPECT_EQ(CurResFile(), current) << c.name;
  }
  EXPECT_EQ(CFBundleOpenBundleResourceMap(nullptr), kResFileNotOpened);
  EXPECT_EQ(ResError(), paramErr);
}

TEST_F(ResourceFileTest, ReleasingTheBundleClosesItsOpenMap) {
  TempBundle folder("Pane.plugin", Info("com.example.res.Gone"));
  folder.write("Contents/Resources/Pane.rsrc", Templates(1, "x"));
  SInt16 before = CurResFile();
  {
    // Nothing closes the map by hand; the release at the end of this block has to, and the earlier
    // file becomes current again. TearDown checks the number of open files as well.
    auto bundle = folder.create();
    EXPECT_GT(CFBundleOpenBundleResourceMap(bundle.get()), 0);
  }
  EXPECT_EQ(CurResFile(), before);
}

}  // namespace
