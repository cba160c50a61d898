// PaneHarness.h - the printing system's side of the pane for tests: loads the bundle
// through the plug-in mechanism, builds a Print dialog window with a user pane and a
// Print button, a print session from a fixture PPD, and drives the interface table.
#pragma once

#include <Carbon/Carbon.h>
#include <HostServices.h>
#include <PlatformTesting.h>
#include <PrintCore/PMPrintingDialogExtensions.h>
#include <cfref/CFRef.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JobRoutingContext.h"
#include "PlugInFactory.h"

namespace panetest {

// A CF string from UTF-8 text (new).
cf::CFRef<CFStringRef> Str(const std::string& text);
// UTF-8 text of a CF string ("<null>" for null).
std::string Text(CFStringRef string);
// The path of a fixture PPD.
std::string FixturePPD(const std::string& name);
// A fresh temporary folder (mkdtemp), removed with its contents by RemoveTree.
std::string MakeTempDir();
void RemoveTree(const std::string& path);

// The loaded bundle and the counts a test must leave unchanged.
class PaneTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The factory instance and a fresh dialog-extension interface from it.
  IUnknownInstance* CreateInstance();
  PlugInIntf* CreateInterface(IUnknownInstance* instance);
  CFUUIDRef FactoryID() const { return factoryID_.get(); }
  CFIndex InstanceCount() const { return PTGetInstanceCountForFactory(factoryID_.get()); }

  // A print session for a fixture PPD (released in TearDown) with an unreachable device.
  PMPrintSession MakeSession(const std::string& ppdName, const char* printerID = nullptr);

  // The dialog: window, user pane (0,0,186,460), Print and Cancel buttons.
  void MakeDialog();
  // The factory instance, a fresh interface from it and the dialog (unless made already):
  // what the printing system has before it calls Prologue.
  void PrepareInterface();
  // Prologue through the table (the title is released); record_ follows the context.
  OSStatus CallPrologue();
  // Prologue and Initialize through the table; the record or null.
  JobRoutingContextPtr OpenPane(const std::string& ppdName = "KorvaneSample.ppd");
  OSStatus InitializePane(PMPrintSession session);
  // Dispose of what a terminated pane left in the user pane (its fields and labels).
  void EmptyUserPane();
  // Terminate and release everything the pane made; done by TearDown when still open.
  void ClosePane();

  // User actions through the platform.
  void Click(ControlRef control);
  void ClickChoice(int routingIndex);
  // Select a choice, then make the Print To control inactive; *held is the ptDefault left.
  void ChooseThenDeactivate(int routingIndex, CFNumberRef* held);
  // Type text key by key into a field (after focusing it); keys the filter blocked are dropped.
  void Type(ControlRef field, const std::string& text);
  OSStatus Key(ControlRef field, SInt16 charCode);
  void PasteInto(ControlRef field, CFStringRef clipboard);
  ControlRef Focused();

  // Control texts.
  std::string FieldText(ControlRef control, ResType tag = kControlEditTextCFStringTag);
  std::vector<std::string> RecordedAlerts();

  // Ticket helpers on the session's print-settings ticket.
  PMTicketRef SettingsTicket(PMPrintSession session);
  std::string TicketString(PMPrintSession session, const char* key);
  void SetTicketString(PMPrintSession session, const char* key, const char* value);

  PlugInIntfVTable* table() const { return interface_->vtable; }

  CFIndex liveAtStart_ = 0;
  CFIndex toolboxAtStart_ = 0;
  CFIndex resourceFilesAtStart_ = 0;
  cf::CFRef<CFPlugInRef> plugIn_;
  cf::CFRef<CFUUIDRef> factoryID_;
  cf::CFRef<CFUUIDRef> typeID_;
  std::string tempDir_;

  IUnknownInstance* instance_ = nullptr;
  PlugInIntf* interface_ = nullptr;
  PMPDEContext context_ = 0;
  PMPrintSession session_ = nullptr;
  std::vector<PMPrintSession> sessions_;
  WindowRef window_ = nullptr;
  ControlRef userPane_ = nullptr;
  ControlRef printButton_ = nullptr;
  ControlRef cancelButton_ = nullptr;
  JobRoutingContextPtr record_ = nullptr;
};

}  // namespace panetest
