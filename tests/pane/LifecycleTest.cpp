// LifecycleTest.cpp - Prologue, the fresh record, Open, Close, Terminate and the
// resource-file switch held by every entry point.
#include <filesystem>
#include <fstream>

#include "PaneHarness.h"

namespace panetest {
namespace {

class Lifecycle : public PaneTest {
 protected:
  // Prologue through the table of a fresh interface.
  OSStatus RunPrologue() {
    instance_ = CreateInstance();
    interface_ = CreateInterface(instance_);
    title_ = CFSTR("untouched");
    OSStatus status = table()->Prologue(&context_, &creator_, &kind_, &title_, &maxH_, &maxV_);
    record_ = ContextFromPDE(context_);
    return status;
  }
  void TearDown() override {
    if (title_ && title_ != CFSTR("untouched")) CFRelease(title_);
    title_ = nullptr;
    if (hostBundle_) {
      CFBundleCloseBundleResourceMap(hostBundle_.get(), hostResFile_);
      hostBundle_.reset();
    }
    PaneTest::TearDown();
  }

  // A resource file of the host's own, opened before the pane's and made current.
  void OpenHostResourceFile() {
    std::string folder = tempDir_ + "/Host.bundle";
    std::filesystem::create_directories(folder + "/Contents/Resources");
    std::ofstream(folder + "/Contents/Info.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
           "<key>CFBundleIdentifier</key><string>test.host</string>"
           "<key>CFBundleExecutable</key><string>Host</string></dict></plist>";
    std::ofstream(folder + "/Contents/Resources/Host.rsrc")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist "
           "version=\"1.0\"><dict><key>CNTL</key><dict/></dict></plist>";
    auto url = cf::CFRef<CFURLRef>::adopt(
        CFURLCreateWithFileSystemPath(kCFAllocatorDefault, Str(folder).get(), kCFURLPOSIXPathStyle, true));
    hostBundle_ = cf::CFRef<CFBundleRef>::adopt(CFBundleCreate(kCFAllocatorDefault, url.get()));
    ASSERT_TRUE(hostBundle_);
    hostResFile_ = CFBundleOpenBundleResourceMap(hostBundle_.get());
    ASSERT_NE(hostResFile_, -1);
    ASSERT_EQ(CurResFile(), hostResFile_);
  }

  OSType creator_ = 0;
  CFStringRef kind_ = nullptr;
  CFStringRef title_ = nullptr;
  UInt32 maxH_ = 0, maxV_ = 0;
  cf::CFRef<CFBundleRef> hostBundle_;
  SInt16 hostResFile_ = -1;
};

TEST_F(Lifecycle, PrologueReportsThePanesIdentityAndSize) {
  ASSERT_EQ(RunPrologue(), noErr);
  EXPECT_NE(context_, 0u);
  EXPECT_EQ(creator_, static_cast<OSType>('pde '));
  EXPECT_EQ(Text(kind_), "com.korvane.print.pde.JobRoutingKind");
  EXPECT_EQ(Text(title_), "Job Routing");
  EXPECT_EQ(maxH_, 150u);
  EXPECT_EQ(maxV_, 186u);
}

TEST_F(Lifecycle, PrologueTitleFollowsTheHostsLanguage) {
  const void* languages[] = {CFSTR("German")};
  auto list =
      cf::CFRef<CFArrayRef>::adopt(CFArrayCreate(kCFAllocatorDefault, languages, 1, &kCFTypeArrayCallBacks));
  HostSetPreferredLanguages(list.get());
  ASSERT_EQ(RunPrologue(), noErr);
  EXPECT_EQ(Text(title_), "Auftragsweiterleitung");
}

TEST_F(Lifecycle, FreshRecordHoldsItsDefaults) {
  ASSERT_EQ(RunPrologue(), noErr);
  JobRoutingContextPtr r = record_;
  EXPECT_NE(r->theResFile, -1);
  EXPECT_EQ(r->encoding, kCFStringEncodingASCII);
  EXPECT_EQ(r->theBundleRef, CFPlugInGetBundle(plugIn_.get()));
  EXPECT_EQ(r->parentUserPane, nullptr);
  EXPECT_EQ(r->printButton, nullptr);
  EXPECT_EQ(r->thisPrintSession, nullptr);
  EXPECT_EQ(r->myControlHandler, nullptr);
  EXPECT_EQ(r->PrintButtonHandler, nullptr);
  EXPECT_EQ(r->PastePreventHandler, nullptr);
  EXPECT_EQ(r->PPDPrintToArrayRef, nullptr);
  EXPECT_EQ(r->PrintToMenuRef, nullptr);
  EXPECT_EQ(r->printToGroupControl, nullptr);
  for (ControlRef button : r->printToControls) EXPECT_EQ(button, nullptr);
  EXPECT_EQ(r->ptDefault, nullptr);
  EXPECT_EQ(r->UserNameFieldControl, nullptr);
  EXPECT_EQ(r->UserNameFieldStatic, nullptr);
  EXPECT_EQ(r->UserNameFieldText, nullptr);
  EXPECT_EQ(r->PrivateCodeFieldControl, nullptr);
  EXPECT_EQ(r->PrivateCodeFieldStatic, nullptr);
  EXPECT_EQ(r->PrivateCodeFieldText, nullptr);
  EXPECT_EQ(r->PINCount, nullptr);
  EXPECT_EQ(r->lowPIN, nullptr);
  EXPECT_EQ(r->hiPIN, nullptr);
}

TEST_F(Lifecycle, OpenAndCloseNeedAContextAndChangeNothing) {
  ASSERT_EQ(RunPrologue(), noErr);
  JobRoutingContext before = *record_;
  EXPECT_EQ(table()->Open(context_), noErr);
  EXPECT_EQ(table()->Close(context_), noErr);
  EXPECT_EQ(memcmp(&before, record_, sizeof before), 0);
  EXPECT_EQ(table()->Open(0), kPMNoPDEContext);
  EXPECT_EQ(table()->Close(0), kPMNoPDEContext);
}

TEST_F(Lifecycle, TerminateOfAPaneNeverBuiltClosesTheMapAndFreesTheRecord) {
  CFIndex files = PTGetOpenResourceFileCount();
  ASSERT_EQ(RunPrologue(), noErr);
  EXPECT_EQ(PTGetOpenResourceFileCount(), files + 1) << "the map is opened with the record";
  EXPECT_EQ(table()->Terminate(context_, noErr), noErr);
  EXPECT_EQ(PTGetOpenResourceFileCount(), files) << "and closed by Terminate";
  context_ = 0;  // the record is gone; TearDown checks that nothing leaked
  EXPECT_EQ(table()->Terminate(0, noErr), kPMNoPDEContext);
}

TEST_F(Lifecycle, TerminateAfterAFullBuildDisposesOfWhatTheRecordOwns) {
  CFIndex files = PTGetOpenResourceFileCount();
  ASSERT_TRUE(OpenPane());
  EXPECT_EQ(PTGetOpenResourceFileCount(), files + 1) << "one map per record, whatever Initialize does";
  ControlRef field = record_->UserNameFieldControl;
  ControlRef label = record_->UserNameFieldStatic;
  ControlRef pinField = record_->PrivateCodeFieldControl;
  ASSERT_TRUE(field && label && pinField);
  CFIndex toolboxBefore = PTGetLiveToolboxObjectCount();
  EXPECT_EQ(table()->Terminate(context_, noErr), noErr);
  context_ = 0;
  EXPECT_EQ(PTGetOpenResourceFileCount(), files) << "the map is closed once";
  // The group, its five buttons, three routines and their installations are gone; the
  // fields and labels stay with the user pane.
  EXPECT_LT(PTGetLiveToolboxObjectCount(), toolboxBefore);
  UInt16 children = 0;
  ASSERT_EQ(CountSubControls(userPane_, &children), noErr);
  EXPECT_EQ(children, 5) << "Print To label, user-name field and label, PIN field and label";
  EXPECT_EQ(GetControlOwner(field), window_);

  // The Print-button check is gone: a click on Print is no longer examined.
  PTResetRecorded();
  Click(printButton_);
  EXPECT_TRUE(RecordedAlerts().empty());
}

// The printing system may release the pane and unload the bundle while the user pane,
// with the pane's fields, still lives: typing or pasting there must not reach our code.
TEST_F(Lifecycle, FieldsOutliveTheUnloadedBundle) {
  ASSERT_TRUE(OpenPane());
  ClickChoice(1);
  ControlRef userName = record_->UserNameFieldControl;
  ControlRef pin = record_->PrivateCodeFieldControl;
  ASSERT_TRUE(userName && pin);
  ClosePane();
  CFBundleRef bundle = CFPlugInGetBundle(plugIn_.get());
  CFBundleUnloadExecutable(bundle);
  ASSERT_FALSE(CFBundleIsExecutableLoaded(bundle));

  PTResetRecorded();
  Type(userName, "Ann");
  Type(pin, "12");
  PasteInto(pin, CFSTR("34"));
  EXPECT_EQ(FieldText(userName), "Ann") << "the field works without its filter";
  EXPECT_EQ(FieldText(pin, kControlEditTextPasswordCFStringTag), "1234");
  EXPECT_EQ(PTGetBeepCount(), 0);
}

TEST_F(Lifecycle, EveryEntryRestoresTheHostsResourceFile) {
  OpenHostResourceFile();
  ASSERT_EQ(RunPrologue(), noErr);
  EXPECT_EQ(CurResFile(), hostResFile_) << "Prologue";

  // The pane's templates are found only while its own file is current (the host's file
  // was opened first, so the pane's is not in its chain): controls prove the switch.
  MakeDialog();
  session_ = MakeSession("KorvaneSample.ppd");
  EXPECT_EQ(InitializePane(session_), noErr);
  EXPECT_TRUE(record_->printToGroupControl);
  EXPECT_TRUE(record_->PrivateCodeFieldControl);
  EXPECT_EQ(CurResFile(), hostResFile_) << "Initialize";

  EXPECT_EQ(table()->Sync(context_, session_, false), noErr);
  EXPECT_EQ(CurResFile(), hostResFile_) << "Sync";
  CFArrayRef titles = nullptr, values = nullptr;
  EXPECT_EQ(table()->GetSummaryText(context_, &titles, &values), noErr);
  CFRelease(titles);
  CFRelease(values);
  EXPECT_EQ(CurResFile(), hostResFile_) << "GetSummaryText";
  table()->Open(context_);
  table()->Close(context_);
  EXPECT_EQ(CurResFile(), hostResFile_) << "Open, Close";

  // Error paths: no ticket for Sync, no memory for the Summary's arrays.
  PTSessionSetDataResult(session_, CFSTR(kPMPrintSettingsTicketStr), kPMKeyNotFound, nullptr);
  EXPECT_EQ(table()->Sync(context_, session_, true), -30891);
  EXPECT_EQ(CurResFile(), hostResFile_) << "Sync without a ticket";
  PTFailAllocationAfter(1);
  EXPECT_EQ(table()->GetSummaryText(context_, &titles, &values), -108);
  PTFailAllocationAfter(0);
  EXPECT_EQ(titles, nullptr);
  EXPECT_EQ(values, nullptr);
  EXPECT_EQ(CurResFile(), hostResFile_) << "GetSummaryText without memory";

  EXPECT_EQ(table()->Terminate(context_, noErr), noErr);
  context_ = 0;
  EXPECT_EQ(CurResFile(), hostResFile_) << "Terminate";
}

TEST_F(Lifecycle, PrologueWithoutMemoryHandsOutNoContext) {
  instance_ = CreateInstance();
  interface_ = CreateInterface(instance_);
  bool made = false;
  // The caller's own title: kept when no localized one can be made, never set to null.
  const CFStringRef callers = CFSTR("caller's title");
  for (CFIndex n = 1; n < 5000 && !made; ++n) {
    PMPDEContext context = 0;
    CFStringRef title = callers;
    kind_ = nullptr;
    maxH_ = 0;
    PTFailAllocationAfter(n);
    OSStatus status = table()->Prologue(&context, &creator_, &kind_, &title, &maxH_, &maxV_);
    PTFailAllocationAfter(0);
    if (status == noErr) {
      made = true;
      EXPECT_NE(title, nullptr);
      if (title != callers) CFRelease(title);
      table()->Terminate(context, noErr);
    } else {
      EXPECT_EQ(status, kPMNoPDEContext);
      EXPECT_EQ(context, 0u);
      EXPECT_EQ(title, callers) << "no out-parameter is set";
      EXPECT_EQ(kind_, nullptr);
      EXPECT_EQ(maxH_, 0u);
    }
  }
  EXPECT_TRUE(made);
}

}  // namespace
}  // namespace panetest

namespace panetest {
namespace {

// Without our bundle in the process there is no resource map to open. (Direct call: the
// bundle's own copy cannot run without its bundle being loaded.)
TEST(LifecycleWithoutBundle, InitContextReportsTheMissingMap) {
  CFIndex live = PTGetLiveObjectCount();
  JobRoutingContextPtr record = nullptr;
  EXPECT_EQ(InitContext(&record), kPMGeneralError);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->theResFile, -1);
  EXPECT_EQ(record->theBundleRef, nullptr);
  EXPECT_EQ(record->encoding, kCFStringEncodingASCII);
  CFAllocatorDeallocate(kCFAllocatorDefault, record);
  EXPECT_EQ(InitContext(nullptr), kPMNoPDEContext);
  PTFailAllocationAfter(1);
  EXPECT_EQ(InitContext(&record), kPMNoPDEContext);
  PTFailAllocationAfter(0);
  EXPECT_EQ(record, nullptr);
  EXPECT_EQ(PTGetLiveObjectCount(), live);
}

}  // namespace
}  // namespace panetest
