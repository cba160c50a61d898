// TemplatesTest.cpp - GetNewControl from the control templates of bundles' resource files.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ToolboxFixture.h"

namespace {

// Writes small bundles to disk, opens their resource files and checks the controls that
// GetNewControl makes from the templates inside. open() has writeBundle create the bundle, then
// opens its resource file, which becomes the current one. A lookup starts at the current file and
// goes on to those opened before it, so the order of open() calls matters. TearDown closes and
// releases what open() collected. In this set 7110 to 7141 are valid, while 7150 has a kind that
// is refused, 7151 only two bounds and 7152 text as its value.
const char* kTemplatesA = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>CNTL</key><dict>
  <key>7120</key><dict><key>kind</key><string>radioGroup</string><key>bounds</key><array><integer>10</integer><integer>20</integer><integer>110</integer><integer>220</integer></array></dict>
  <key>7121</key><dict><key>kind</key><string>radioButton</string><key>bounds</key><array><integer>10</integer><integer>20</integer><integer>28</integer><integer>220</integer></array><key>title</key><string>Printer</string></dict>
  <key>7110</key><dict><key>kind</key><string>staticText</string><key>bounds</key><array><integer>0</integer><integer>0</integer><integer>16</integer><integer>80</integer></array><key>title</key><string>Print To:</string></dict>
  <key>7129</key><dict><key>kind</key><string>editText</string><key>bounds</key><array><integer>120</integer><integer>250</integer><integer>136</integer><integer>400</integer></array><key>text</key><string>guest</string><key>visible</key><false/></dict>
  <key>7130</key><dict><key>kind</key><string>passwordText</string><key>bounds</key><array><integer>140</integer><integer>250</integer><integer>156</integer><integer>400</integer></array><key>title</key><string>PIN</string></dict>
  <key>7140</key><dict><key>kind</key><string>checkBox</string><key>bounds</key><array><integer>0</integer><integer>0</integer><integer>18</integer><integer>100</integer></array><key>value</key><integer>1</integer></dict>
  <key>7141</key><dict><key>kind</key><string>popupButton</string><key>bounds</key><array><integer>0</integer><integer>0</integer><integer>20</integer><integer>100</integer></array><key>minimum</key><integer>1</integer><key>maximum</key><integer>3</integer><key>value</key><integer>2</integer></dict>
  <key>7150</key><dict><key>kind</key><string>slider</string><key>bounds</key><array><integer>0</integer><integer>0</integer><integer>1</integer><integer>1</integer></array></dict>
  <key>7151</key><dict><key>kind</key><string>pushButton</string><key>bounds</key><array><integer>0</integer><integer>0</integer></array></dict>
  <key>7152</key><dict><key>kind</key><string>pushButton</string><key>bounds</key><array><integer>0</integer><integer>0</integer><integer>1</integer><integer>1</integer></array><key>value</key><string>one</string></dict>
</dict></dict></plist>
)";

// Its single template has an ID that the first set lacks, so finding 8000 shows that this file was
// searched.
const char* kTemplatesB = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>CNTL</key><dict>
  <key>8000</key><dict><key>kind</key><string>pushButton</string><key>bounds</key><array><integer>1</integer><integer>2</integer><integer>3</integer><integer>4</integer></array><key>title</key><string>Print</string></dict>
</dict></dict></plist>
)";

// A bundle folder named name.bundle whose resource file holds templates.
std::string writeBundle(const std::string& folder, const std::string& name, const char* templates) {
  namespace fs = std::filesystem;
  // The folder follows the bundle layout, with Info.plist in Contents and the rest in
  // Contents/Resources. The resource file has the same base name as CFBundleExecutable.
  const std::string path = folder + "/" + name + ".bundle";
  fs::create_directories(path + "/Contents/Resources");
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before a bundle is created from the folder.
  std::ofstream(path + "/Contents/Info.plist")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
      << "<key>CFBundleIdentifier</key><string>test.toolbox." << name << "</string>"
      << "<key>CFBundleExecutable</key><string>" << name << "</string></dict></plist>\n";
  std::ofstream(path + "/Contents/Resources/" + name + ".rsrc") << templates;
  return path;
}

// Owns a temporary folder and the bundles opened from it, and puts the current resource file back
// after each test.
class TemplatesTest : public ToolboxTest {
 protected:
  void SetUp() override {
    ToolboxTest::SetUp();
    // mkdtemp writes the final name over the Xs, so this must be a writable array and not a
    // pointer to a literal. Each test gets a new folder.
    char pattern[] = "/tmp/toolbox-templates-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    folder = pattern;
    // Saved before a test opens anything, because open() changes the current file.
    previous = CurResFile();
  }
  // The order matters: each resource map closes while its bundle is still alive, the files are
  // deleted after that, and the base class comes last because it counts live CF objects, which
  // include these bundles.
  void TearDown() override {
    UseResFile(previous);
    for (auto& [bundle, refNum] : opened) {
      CFBundleCloseBundleResourceMap(bundle, refNum);
      CFRelease(bundle);
    }
    std::filesystem::remove_all(folder);
    ToolboxTest::TearDown();
  }
  // Returns the reference number for UseResFile. If no bundle can be made it records a failure and
  // returns kResFileNotOpened, with nothing for TearDown to close.
  SInt16 open(const std::string& name, const char* templates) {
    const std::string path = writeBundle(folder, name, templates);
    auto text = StringOf(path.c_str());
    // adopt takes over the reference that the Create call returns, so the URL is released when
    // this function ends. The bundle stays a raw reference because it has to live until TearDown.
    auto url = cf::CFRef<CFURLRef>::adopt(
        CFURLCreateWithFileSystemPath(kCFAllocatorDefault, text.get(), kCFURLPOSIXPathStyle, true));
    CFBundleRef bundle = CFBundleCreate(kCFAllocatorDefault, url.get());
    EXPECT_NE(nullptr, bundle);
    if (!bundle) return kResFileNotOpened;
    SInt16 refNum = CFBundleOpenBundleResourceMap(bundle);
    EXPECT_NE(kResFileNotOpened, refNum);
    opened.emplace_back(bundle, refNum);
    return refNum;
  }
  // Gives 0 when the kind cannot be read, so a null or kindless control fails the comparison in
  // the test.
  OSType kindOf(ControlRef control) {
    ControlKind kind{};
    return GetControlKind(control, &kind) == noErr ? kind.kind : 0;
  }

  std::string folder;
  SInt16 previous = 0;
  std::vector<std::pair<CFBundleRef, SInt16>> opened;
};

}  // namespace

// The controls belong to the window and go with it, so the test disposes none of them.
TEST_F(TemplatesTest, ControlsTakeKindBoundsTitleTextAndValues) {
  open("Routing", kTemplatesA);
  ControlRef group = GetNewControl(7120, window);
  ASSERT_NE(nullptr, group);
  EXPECT_EQ(kControlKindRadioGroup, kindOf(group));
  Rect bounds{};
  GetControlBounds(group, &bounds);
  // The bounds array runs top, left, bottom, right: 10, 20, 110, 220 in template 7120.
  EXPECT_EQ(10, bounds.top);
  EXPECT_EQ(20, bounds.left);
  EXPECT_EQ(110, bounds.bottom);
  EXPECT_EQ(220, bounds.right);
  EXPECT_EQ(window, GetControlOwner(group));

  ControlRef button = GetNewControl(7121, window);
  EXPECT_EQ(kControlKindRadioButton, kindOf(button));
  CFStringRef title = nullptr;
  ASSERT_EQ(noErr, CopyControlTitleAsCFString(button, &title));
  EXPECT_EQ("Printer", TextOf(title));
  CFRelease(title);

  // For static text, the template's title becomes the text of the control.
  ControlRef label = GetNewControl(7110, window);
  EXPECT_EQ("Print To:", textOf(label));

  ControlRef name = GetNewControl(7129, window);
  EXPECT_EQ(kControlKindEditUnicodeText, kindOf(name));
  EXPECT_EQ("guest", textOf(name));
  // This template sets visible to false. The password field below leaves the key out and comes up
  // visible.
  EXPECT_FALSE(IsControlVisible(name));

  ControlRef pin = GetNewControl(7130, window);
  EXPECT_EQ(kControlKindPasswordText, kindOf(pin));
  EXPECT_EQ("", textOf(pin, kControlEditTextPasswordCFStringTag));  // a title is not text
  EXPECT_TRUE(IsControlVisible(pin));

  EXPECT_EQ(1, GetControlValue(GetNewControl(7140, window)));
  // The value 2 lies within the template's range of 1 to 3.
  ControlRef popup = GetNewControl(7141, window);
  EXPECT_EQ(2, GetControlValue(popup));
  EXPECT_EQ(1, GetControlMinimum(popup));
  EXPECT_EQ(3, GetControlMaximum(popup));
}

TEST_F(TemplatesTest, MissingOrMalformedTemplatesGiveNoControl) {
  open("Routing", kTemplatesA);
  // Counted after the file is open, so a difference at the end can only come from a control that a
  // failed call left behind.
  const CFIndex before = PTGetLiveToolboxObjectCount();
  EXPECT_EQ(nullptr, GetNewControl(9999, window));
  EXPECT_EQ(resNotFound, ResError());
  // These IDs exist in the file, so it is their content that makes the call fail, unlike 9999
  // above.
  for (SInt16 id : {7150, 7151, 7152}) EXPECT_EQ(nullptr, GetNewControl(id, window)) << id;
  // The template is valid; the missing window alone prevents the control.
  EXPECT_EQ(nullptr, GetNewControl(7120, nullptr));
  EXPECT_EQ(before, PTGetLiveToolboxObjectCount());
}

// The second file is current after both are open, so 8000 is found there and 7120 in the file
// behind it. Going back to the first file hides 8000 but not 7121.
TEST_F(TemplatesTest, OnlyTheCurrentFileAndThoseOpenedBeforeItAreSearched) {
  SInt16 first = open("First", kTemplatesA);
  SInt16 second = open("Second", kTemplatesB);
  EXPECT_EQ(second, CurResFile());
  ControlRef print = GetNewControl(8000, window);
  EXPECT_NE(nullptr, print);
  EXPECT_NE(nullptr, GetNewControl(7120, window));  // from the file opened before
  UseResFile(first);
  EXPECT_EQ(nullptr, GetNewControl(8000, window));  // opened later: not searched
  EXPECT_NE(nullptr, GetNewControl(7121, window));
  // With the system file current, neither bundle's file is searched, although both are still open.
  UseResFile(kSystemResFile);
  EXPECT_EQ(nullptr, GetNewControl(7121, window));  // a missing switch shows as a missing control
}
