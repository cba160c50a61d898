// PaneHarness.cpp - the printing system's side of the pane for tests.
#include "PaneHarness.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "CFStringText.h"

namespace panetest {

// Plays the host's part for the pane tests: it loads the bundle as a plug-in, builds a dialog
// window and print sessions, and calls the pane through its interface table. SetUp records how
// many platform objects are alive, and TearDown closes whatever is still open and compares the
// counts. OpenPane runs the opening steps in order: instance, interface, dialog, session,
// Prologue, Initialize. The members hold that state between calls, so the action and ticket
// helpers need the window, field or session they work on to exist already.
cf::CFRef<CFStringRef> Str(const std::string& text) {
  return StringOf(text);
}

std::string Text(CFStringRef string) {
  return TextOf(string);
}

std::string FixturePPD(const std::string& name) {
  return std::string(TEST_FIXTURES_DIR) + "/ppd/" + name;
}

std::string MakeTempDir() {
  // mkdtemp replaces the X characters in place, so the pattern has to be a writable string. On
  // failure the result is empty, which SetUp asserts against.
  std::string pattern = (std::filesystem::temp_directory_path() / "panetest.XXXXXX").string();
  char* made = mkdtemp(pattern.data());
  return made ? std::string(made) : std::string();
}

void RemoveTree(const std::string& path) {
  // The error_code overload keeps a failed removal from throwing out of TearDown.
  std::error_code ignored;
  if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

void PaneTest::SetUp() {
  // The status tool asks a server that is not there, so it answers at once.
  tempDir_ = MakeTempDir();
  ASSERT_FALSE(tempDir_.empty());
  // The socket path lies in the newly made folder, so nothing can be listening there. The final 1
  // replaces a value inherited from the environment or left by an earlier test.
  setenv("CUPS_SERVER", (tempDir_ + "/no-server.sock").c_str(), 1);
  HostSetSystemVersion(0x1049);
  HostSetApplicationTextEncoding(0);
  HostSetPreferredLanguages(nullptr);
  PTResetRecorded();

  auto url = cf::CFRef<CFURLRef>::adopt(CFURLCreateWithFileSystemPath(
      kCFAllocatorDefault, Str(TEST_BUNDLE_DIR).get(), kCFURLPOSIXPathStyle, true));
  plugIn_ = cf::CFRef<CFPlugInRef>::adopt(CFPlugInCreate(kCFAllocatorDefault, url.get()));
  // Released before the baseline is taken: a URL freed at the end of SetUp would still be in
  // liveAtStart_ and could make the final count come out short.
  url.reset();
  ASSERT_TRUE(plugIn_) << "bundle not loadable: " << TEST_BUNDLE_DIR;
  factoryID_ = cf::CFRef<CFUUIDRef>::adopt(
      CFUUIDCreateFromString(kCFAllocatorDefault, CFSTR(kJobRoutingFactoryIDStr)));
  typeID_ = cf::CFRef<CFUUIDRef>::adopt(
      CFUUIDCreateFromString(kCFAllocatorDefault, CFSTR(kDialogExtensionTypeIDStr)));
  // Lookups that the platform may cache for the process are made once before counting.
  CFRelease(CFBundleCopyLocalizedString(CFPlugInGetBundle(plugIn_.get()), CFSTR("Job Routing"),
                                        CFSTR("Job Routing"), nullptr));
  // The baseline includes the plug-in and both UUIDs, so TearDown has to compare while it still
  // holds them.
  liveAtStart_ = PTGetLiveObjectCount();
  toolboxAtStart_ = PTGetLiveToolboxObjectCount();
  resourceFilesAtStart_ = PTGetOpenResourceFileCount();
}

void PaneTest::TearDown() {
  // The pane goes first because Terminate may still need its controls and session; the window and
  // the sessions follow.
  ClosePane();
  if (window_) DisposeWindow(window_);
  window_ = nullptr;
  for (PMPrintSession session : sessions_) PMRelease(session);
  sessions_.clear();
  // Zero switches off simulated allocation failure, in case a test ended while it was armed.
  PTFailAllocationAfter(0);
  // What the platform holds for the host (languages, recorded alerts, clipboard) is not ours.
  HostSetPreferredLanguages(nullptr);
  HostSetClipboardText(nullptr);
  PTResetRecorded();
  EXPECT_EQ(InstanceCount(), 0);
  EXPECT_EQ(PTGetLiveObjectCount(), liveAtStart_) << "CF objects leaked";
  EXPECT_EQ(PTGetLiveToolboxObjectCount(), toolboxAtStart_) << "toolbox objects leaked";
  EXPECT_EQ(PTGetOpenResourceFileCount(), resourceFilesAtStart_) << "a resource map left open";
  // Reset only after the checks above: InstanceCount needs factoryID_, and the baseline counted
  // these three objects.
  factoryID_.reset();
  typeID_.reset();
  plugIn_.reset();
  RemoveTree(tempDir_);
}

IUnknownInstance* PaneTest::CreateInstance() {
  return static_cast<IUnknownInstance*>(
      CFPlugInInstanceCreate(kCFAllocatorDefault, factoryID_.get(), typeID_.get()));
}

PlugInIntf* PaneTest::CreateInterface(IUnknownInstance* instance) {
  auto interfaceID = cf::CFRef<CFUUIDRef>::adopt(
      CFUUIDCreateFromString(kCFAllocatorDefault, CFSTR(kDialogExtensionIntfIDStr)));
  LPVOID result = nullptr;
  // S_OK does not guarantee an interface: when memory runs out the result can stay null, so
  // callers check the pointer too.
  HRESULT status = instance->vtable->QueryInterface(instance, CFUUIDGetUUIDBytes(interfaceID.get()), &result);
  EXPECT_EQ(status, S_OK);
  return static_cast<PlugInIntf*>(result);
}

PMPrintSession PaneTest::MakeSession(const std::string& ppdName, const char* printerID) {
  PMPrintSession session = nullptr;
  cf::CFRef<CFStringRef> id = printerID ? Str(printerID) : cf::CFRef<CFStringRef>();
  OSStatus status = PMSessionCreateWithPPDFile(Str(FixturePPD(ppdName)).get(),
                                               CFSTR("socket://192.0.2.1:9100"), id.get(), &session);
  EXPECT_EQ(status, noErr) << ppdName;
  // The list owns the session and TearDown releases it; callers only borrow the pointer they get.
  if (session) sessions_.push_back(session);
  return session;
}

void PaneTest::MakeDialog() {
  // Rect fields run top, left, bottom, right, so this window is 300 high and 520 wide. Likewise
  // the Print button spans 420 to 500 across and Cancel 330 to 410, leaving a gap of 10.
  Rect bounds = {0, 0, 300, 520};
  ASSERT_EQ(CreateNewWindow(kMovableModalWindowClass, 0, &bounds, &window_), noErr);
  ControlRef root = nullptr;
  ASSERT_EQ(GetRootControl(window_, &root), noErr);
  Rect paneBounds = {0, 0, 186, 460};
  ASSERT_EQ(CreateUserPaneControl(window_, &paneBounds, 0, &userPane_), noErr);
  ASSERT_EQ(EmbedControl(userPane_, root), noErr);
  Rect printBounds = {260, 420, 280, 500};
  ASSERT_EQ(CreatePushButtonControl(window_, &printBounds, CFSTR("Print"), &printButton_), noErr);
  ASSERT_EQ(EmbedControl(printButton_, root), noErr);
  Rect cancelBounds = {260, 330, 280, 410};
  ASSERT_EQ(CreatePushButtonControl(window_, &cancelBounds, CFSTR("Cancel"), &cancelButton_), noErr);
  ASSERT_EQ(EmbedControl(cancelButton_, root), noErr);
  ASSERT_EQ(SetWindowDefaultButton(window_, printButton_), noErr);
}

void PaneTest::PrepareInterface() {
  instance_ = CreateInstance();
  interface_ = instance_ ? CreateInterface(instance_) : nullptr;
  // The window outlives ClosePane, so a second pane opens in the same dialog. The two pointers
  // above are simply overwritten, so an open pane must be closed before this is called again.
  if (!window_) MakeDialog();
}

OSStatus PaneTest::CallPrologue() {
  OSType creator = 0;
  CFStringRef kind = nullptr, title = nullptr;
  UInt32 maxH = 0, maxV = 0;
  OSStatus status = table()->Prologue(&context_, &creator, &kind, &title, &maxH, &maxV);
  // The title arrives with a reference for the caller; keeping it would show up as a leak in
  // TearDown.
  if (title) CFRelease(title);
  record_ = ContextFromPDE(context_);
  return status;
}

JobRoutingContextPtr PaneTest::OpenPane(const std::string& ppdName) {
  PrepareInterface();
  if (!interface_) return nullptr;
  session_ = MakeSession(ppdName);
  if (CallPrologue() != noErr) return nullptr;
  // A failed Initialize marks the test as failed but the record is still returned, so a non-null
  // result proves only that Prologue worked.
  EXPECT_EQ(InitializePane(session_), noErr);
  return record_;
}

OSStatus PaneTest::InitializePane(PMPrintSession session) {
  // All bits start set, so finding 0 afterwards proves that Initialize wrote the flags.
  PMPDEFlags flags = 0xFFFFFFFF;
  OSStatus status = table()->Initialize(context_, &flags, 0, userPane_, session);
  if (status == noErr) {
    EXPECT_EQ(flags, 0u);
  }
  return status;
}

void PaneTest::EmptyUserPane() {
  UInt16 children = 0;
  // Subcontrol indexes start at 1, so the count is also the index of the last child. With three
  // children the loop disposes 3, 2, 1, reading the count afresh each time.
  while (CountSubControls(userPane_, &children) == noErr && children > 0) {
    ControlRef child = nullptr;
    if (GetIndexedSubControl(userPane_, children, &child) != noErr || !child) break;
    DisposeControl(child);
  }
}

void PaneTest::ClosePane() {
  if (context_) {
    // Terminate is called through the interface's table, so it must come before the interface is
    // released. Each pointer is cleared after use, which lets TearDown call this again after a
    // test has done so.
    EXPECT_EQ(table()->Terminate(context_, noErr), noErr);
  }
  context_ = 0;
  record_ = nullptr;
  if (interface_) {
    PMPlugInHeaderInterface* header = reinterpret_cast<PMPlugInHeaderInterface*>(interface_);
    interface_->vtable->plugInHeader.Release(&header);
    EXPECT_EQ(header, nullptr);
  }
  interface_ = nullptr;
  if (instance_) instance_->vtable->Release(instance_);
  instance_ = nullptr;
}

void PaneTest::Click(ControlRef control) {
  ASSERT_EQ(HIViewSimulateClick(control, 0, 0, nullptr), noErr);
}

void PaneTest::ClickChoice(int routingIndex) {
  ASSERT_TRUE(record_);
  ASSERT_TRUE(record_->printToControls[routingIndex]);
  // routingIndex counts from 0 while the group control's value counts from 1: index 0 is Printer,
  // held as value 1.
  Click(record_->printToControls[routingIndex]);
}

// No reference is taken for *held, so the number stays the pane's and the caller must not release
// it.
void PaneTest::ChooseThenDeactivate(int routingIndex, CFNumberRef* held) {
  ClickChoice(routingIndex);
  *held = record_->ptDefault;
  DisableControl(record_->printToGroupControl);
  ASSERT_FALSE(IsControlActive(record_->printToGroupControl));
}

OSStatus PaneTest::Key(ControlRef field, SInt16 charCode) {
  return HandleControlKey(field, 0, charCode, 0);
}

void PaneTest::Type(ControlRef field, const std::string& text) {
  SetKeyboardFocus(window_, field, kControlEditTextPart);
  // Going through unsigned char keeps bytes above 127 from turning into negative key codes. A
  // UTF-8 character of several bytes arrives as several keys.
  for (unsigned char c : text) Key(field, static_cast<SInt16>(c));
}

void PaneTest::PasteInto(ControlRef field, CFStringRef clipboard) {
  HostSetClipboardText(clipboard);
  // The paste command is sent to the window, and the focus decides which field receives it.
  ASSERT_EQ(SetKeyboardFocus(window_, field, kControlEditTextPart), noErr);
  HICommand command = {};
  command.commandID = kHICommandPaste;
  ProcessHICommandInWindow(window_, &command);
  HostSetClipboardText(nullptr);
}

ControlRef PaneTest::Focused() {
  ControlRef focus = nullptr;
  GetKeyboardFocus(window_, &focus);
  return focus;
}

std::string PaneTest::FieldText(ControlRef control, ResType tag) {
  CFStringRef text = nullptr;
  if (GetControlData(control, 0, tag, sizeof text, &text, nullptr) != noErr) return "<unreadable>";
  std::string result = Text(text);
  // GetControlData hands back a copy for this tag, which the caller must release.
  if (text) CFRelease(text);
  return result;
}

std::vector<std::string> PaneTest::RecordedAlerts() {
  std::vector<std::string> messages;
  auto alerts = cf::CFRef<CFArrayRef>::adopt(PTCopyRecordedAlertMessages());
  for (CFIndex i = 0; alerts && i < CFArrayGetCount(alerts.get()); ++i)
    messages.push_back(Text(static_cast<CFStringRef>(CFArrayGetValueAtIndex(alerts.get(), i))));
  return messages;
}

PMTicketRef PaneTest::SettingsTicket(PMPrintSession session) {
  CFTypeRef number = nullptr;
  EXPECT_EQ(PMSessionGetDataFromSession(session, CFSTR(kPMPrintSettingsTicketStr), &number), noErr);
  SInt32 ticket = 0;
  // The session stores the ticket reference wrapped in a number. If the entry is missing, the
  // result stays 0.
  if (number) CFNumberGetValue(static_cast<CFNumberRef>(number), kCFNumberSInt32Type, &ticket);
  return ticket;
}

std::string PaneTest::TicketString(PMPrintSession session, const char* key) {
  CFStringRef value = nullptr;
  if (PMTicketGetCFString(SettingsTicket(session), 0, 0, Str(key).get(), &value) != noErr) return "<absent>";
  return Text(value);
}

void PaneTest::SetTicketString(PMPrintSession session, const char* key, const char* value) {
  // The final false leaves the entry unlocked, so it can still be changed later.
  ASSERT_EQ(PMTicketSetCFString(SettingsTicket(session), CFSTR("JobRouting"), Str(key).get(),
                                Str(value).get(), false),
            noErr);
}

}  // namespace panetest
