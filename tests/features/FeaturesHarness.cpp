// FeaturesHarness.cpp - the printing system's side of the Printer Features pane.
#include "FeaturesHarness.h"

#include <HostServices.h>
#include <PlatformTesting.h>

#include <cstring>

#include "CFStringText.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace featurestest {

namespace {

// Plays the printing system for the pane under test: it loads the plug-in bundle, builds a print
// session from a PPD and a window with a user pane, and calls the pane through its interface
// table. SetUp counts live objects once the bundle is loaded, OpenPane makes session, window,
// instance and interface, and ClosePane undoes them in reverse so that TearDown can compare the
// counts. In between, Options reads the controls embedded in the user pane, Choose and Click act
// as the user, and the ticket helpers work on the session's print settings. The interface table
// can be used only after OpenPane has obtained the interface.
constexpr char kFactoryID[] = "6F1C2A8E-5B4D-4E0A-9C3B-7D2E8F10A4B6";
// A Rect is top, left, bottom, right: the pane is 460 wide and 186 high and fits the 470 by 226
// window that OpenPane makes.
constexpr Rect kPaneBounds = {0, 0, 186, 460};

// The session keeps the ticket reference as a number in a CFNumber. The result is 0 when the
// session has no such entry.
PMTicketRef SettingsTicket(PMPrintSession session) {
  CFTypeRef data = nullptr;
  SInt32 ticket = 0;
  if (PMSessionGetDataFromSession(session, CFSTR(kPMPrintSettingsTicketStr), &data) == noErr && data)
    CFNumberGetValue(static_cast<CFNumberRef>(data), kCFNumberSInt32Type, &ticket);
  return ticket;
}

}  // namespace

// A group's own options come before those of its subgroups. Tests walk this list and the result of
// Options() with the same index, so the order must be the order of the pane's controls.
std::vector<ppd_option_t*> ShownOptions(ppd_file_t* ppd) {
  std::vector<ppd_option_t*> shown;
  auto consider = [&shown](ppd_option_t* o) {
    if (!std::strcmp(o->keyword, "PageRegion") || o->num_choices < 2) return;
    shown.push_back(o);
  };
  for (int g = 0; g < ppd->num_groups; ++g) {
    ppd_group_t& group = ppd->groups[g];
    if (!std::strcmp(group.name, "InstallableOptions")) continue;
    for (int o = 0; o < group.num_options; ++o) consider(&group.options[o]);
    for (int s = 0; s < group.num_subgroups; ++s)
      for (int o = 0; o < group.subgroups[s].num_options; ++o) consider(&group.subgroups[s].options[o]);
  }
  return shown;
}

void FeaturesPaneTest::SetUp() {
  HostSetPreferredLanguages(nullptr);
  auto url = cf::CFRef<CFURLRef>::adopt(CFURLCreateWithFileSystemPath(
      kCFAllocatorDefault, StringOf(TEST_FEATURES_BUNDLE).get(), kCFURLPOSIXPathStyle, true));
  plugIn_ = cf::CFRef<CFPlugInRef>::adopt(CFPlugInCreate(kCFAllocatorDefault, url.get()));
  // Dropped before the counts are taken: as a local it would live until SetUp returns, and the
  // baseline could include an object that is gone by TearDown.
  url.reset();
  ASSERT_TRUE(plugIn_) << "bundle not loadable: " << TEST_FEATURES_BUNDLE;
  factoryID_ =
      cf::CFRef<CFUUIDRef>::adopt(CFUUIDCreateFromString(kCFAllocatorDefault, StringOf(kFactoryID).get()));
  // Lookups that the platform may cache for the process are made once before counting.
  CFRelease(CFBundleCopyLocalizedString(CFPlugInGetBundle(plugIn_.get()), CFSTR("Printer Features"),
                                        CFSTR("Printer Features"), nullptr));
  // The plug-in and the factory ID are alive at this point and so belong to the baseline.
  liveAtStart_ = PTGetLiveObjectCount();
  toolboxAtStart_ = PTGetLiveToolboxObjectCount();
}

// The order matters: the pane is closed and the recorded state reset before the counts are
// compared, while the plug-in and factory ID are released only afterwards, because the baseline
// was taken with both alive.
void FeaturesPaneTest::TearDown() {
  ClosePane();
  HostSetPreferredLanguages(nullptr);
  PTResetRecorded();
  EXPECT_EQ(PTGetInstanceCountForFactory(factoryID_.get()), 0);
  EXPECT_EQ(PTGetLiveObjectCount(), liveAtStart_) << "CF objects leaked";
  EXPECT_EQ(PTGetLiveToolboxObjectCount(), toolboxAtStart_) << "toolbox objects leaked";
  factoryID_.reset();
  plugIn_.reset();
}

// On failure it returns false and leaves what it has made in the members, where ClosePane finds
// it. Close an open pane before calling this again, or the members are overwritten and their
// objects lost.
bool FeaturesPaneTest::OpenPane(const std::string& ppdPath) {
  EXPECT_EQ(PMSessionCreateWithPPDFile(StringOf(ppdPath).get(), CFSTR("socket://192.0.2.1:9100"), nullptr,
                                       &session_),
            noErr);
  if (!session_) return false;
  const Rect windowBounds = {0, 0, 226, 470};
  EXPECT_EQ(CreateNewWindow(kMovableModalWindowClass, 0, &windowBounds, &window_), noErr);
  ControlRef root = nullptr;
  GetRootControl(window_, &root);
  EXPECT_EQ(CreateUserPaneControl(window_, &kPaneBounds, 0, &userPane_), noErr);
  EmbedControl(userPane_, root);

  auto typeID = cf::CFRef<CFUUIDRef>::adopt(
      CFUUIDCreateFromString(kCFAllocatorDefault, CFSTR(kDialogExtensionTypeIDStr)));
  instance_ = static_cast<IUnknownVTbl**>(
      CFPlugInInstanceCreate(kCFAllocatorDefault, factoryID_.get(), typeID.get()));
  if (!instance_) return false;
  auto interfaceID = cf::CFRef<CFUUIDRef>::adopt(
      CFUUIDCreateFromString(kCFAllocatorDefault, CFSTR(kDialogExtensionIntfIDStr)));
  LPVOID answer = nullptr;
  EXPECT_EQ((*instance_)->QueryInterface(instance_, CFUUIDGetUUIDBytes(interfaceID.get()), &answer), S_OK);
  interface_ = static_cast<PlugInIntf*>(answer);
  if (!interface_) return false;

  OSType creator = 0;
  CFStringRef kind = nullptr, title = nullptr;
  UInt32 maxH = 0, maxV = 0;
  if (table()->Prologue(&context_, &creator, &kind, &title, &maxH, &maxV) != noErr) return false;
  // Set before Initialize, so that ClosePane calls Terminate even when Initialize fails.
  prologued_ = true;
  title_ = TextOf(title);
  if (title) CFRelease(title);
  PMPDEFlags flags = 0;
  return table()->Initialize(context_, &flags, 0, userPane_, session_) == noErr;
}

// Copes with a pane that was opened only partly, or not at all: each step tests its member and
// then clears it, so a second call does nothing. Terminate comes first because it still needs the
// interface, the window and the session.
void FeaturesPaneTest::ClosePane() {
  if (prologued_) table()->Terminate(context_, noErr);
  prologued_ = false;
  if (interface_) {
    auto* header = reinterpret_cast<PMPlugInHeaderInterface*>(interface_);
    interface_->vtable->plugInHeader.Release(&header);
    interface_ = nullptr;
  }
  if (instance_) (*instance_)->Release(instance_);
  instance_ = nullptr;
  // The pane's controls belong to the user pane, which goes with the window.
  if (window_) DisposeWindow(window_);
  window_ = nullptr;
  userPane_ = nullptr;
  if (session_) PMRelease(session_);
  session_ = nullptr;
}

// Subcontrols are numbered from 1. A static text matches neither branch and adds no entry of its
// own, so a popup, its label and a check box are three subcontrols but two options.
std::vector<PaneOption> FeaturesPaneTest::Options() {
  std::vector<PaneOption> options;
  UInt16 count = 0;
  CountSubControls(userPane_, &count);
  for (UInt16 i = 1; i <= count; ++i) {
    ControlRef child = nullptr;
    GetIndexedSubControl(userPane_, i, &child);
    ControlKind kind = {};
    GetControlKind(child, &kind);
    CFStringRef text = nullptr;
    if (kind.kind == kControlKindCheckBox) {
      CopyControlTitleAsCFString(child, &text);
      options.push_back({child, nullptr, TextOf(text)});
    } else if (kind.kind == kControlKindPopupButton) {
      // The label is made right after its popup.
      ControlRef label = nullptr;
      if (i < count) GetIndexedSubControl(userPane_, static_cast<UInt16>(i + 1), &label);
      GetControlData(label, 0, kControlStaticTextCFStringTag, sizeof text, &text, nullptr);
      options.push_back({child, GetControlPopupMenuHandle(child), TextOf(text)});
    }
    if (text) CFRelease(text);
  }
  return options;
}

// The value is set first, as if the menu had been tracked, and the click then makes the pane react
// to it. Nothing here looks at whether the item is enabled, so a test can also pick a disabled
// one.
void FeaturesPaneTest::Choose(const PaneOption& popup, int item) {
  SetControlValue(popup.control, static_cast<SInt16>(item));
  HIViewSimulateClick(popup.control, kControlMenuPart, 0, nullptr);
}

void FeaturesPaneTest::Click(const PaneOption& box) {
  HIViewSimulateClick(box.control, kControlCheckBoxPart, 0, nullptr);
}

// A check box has no menu and gives an empty list, which says nothing about its state; ask
// IsControlEnabled for that.
std::vector<int> FeaturesPaneTest::DisabledItems(const PaneOption& popup) {
  std::vector<int> items;
  for (int item = 1; popup.menu && item <= CountMenuItems(popup.menu); ++item)
    if (!IsMenuItemEnabled(popup.menu, static_cast<MenuItemIndex>(item))) items.push_back(item);
  return items;
}

std::string FeaturesPaneTest::ItemText(const PaneOption& popup, int item) {
  CFStringRef text = nullptr;
  if (!popup.menu || CopyMenuItemTextAsCFString(popup.menu, static_cast<MenuItemIndex>(item), &text) != noErr)
    return "";
  std::string utf8 = TextOf(text);
  CFRelease(text);
  return utf8;
}

// The session's data holds the bytes of the pointer itself, not the PPD's contents. Tests
// therefore see the marks in the session's own PPD, and get null when the session has none.
ppd_file_t* FeaturesPaneTest::SessionPPD() {
  CFTypeRef data = nullptr;
  ppd_file_t* ppd = nullptr;
  if (PMSessionGetDataFromSession(session_, CFSTR(kPMPPDReferenceStr), &data) == noErr && data)
    std::memcpy(&ppd, CFDataGetBytePtr(static_cast<CFDataRef>(data)), sizeof ppd);
  return ppd;
}

std::string FeaturesPaneTest::TicketString(const std::string& key) {
  CFStringRef value = nullptr;
  if (PMTicketGetCFString(SettingsTicket(session_), 0, 0, StringOf(key).get(), &value) != noErr || !value)
    return "<none>";
  return TextOf(value);
}

void FeaturesPaneTest::SetTicketString(const std::string& key, const std::string& value) {
  ASSERT_EQ(PMTicketSetCFString(SettingsTicket(session_), CFSTR("test"), StringOf(key).get(),
                                StringOf(value).get(), false),
            noErr);
}

// Titles and values are paired by index up to the number of titles, so both arrays must have the
// same length.
std::vector<std::pair<std::string, std::string>> FeaturesPaneTest::Summary() {
  CFArrayRef titles = nullptr, values = nullptr;
  EXPECT_EQ(table()->GetSummaryText(context_, &titles, &values), noErr);
  std::vector<std::pair<std::string, std::string>> pairs;
  for (CFIndex i = 0; titles && values && i < CFArrayGetCount(titles); ++i)
    pairs.emplace_back(TextOf(static_cast<CFStringRef>(CFArrayGetValueAtIndex(titles, i))),
                       TextOf(static_cast<CFStringRef>(CFArrayGetValueAtIndex(values, i))));
  if (titles) CFRelease(titles);
  if (values) CFRelease(values);
  return pairs;
}

}  // namespace featurestest
