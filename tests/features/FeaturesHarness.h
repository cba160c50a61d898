// FeaturesHarness.h - the printing system's side of the Printer Features pane for
// tests: loads KorvaneFeatures.plugin through the plug-in mechanism, makes a session
// from a PPD, a window with a user pane, and drives the pane's interface table.
#pragma once

#include <Carbon/Carbon.h>
#include <PrintCore/PMPrintingDialogExtensions.h>
#include <cfref/CFRef.h>
#include <gtest/gtest.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>
#pragma GCC diagnostic pop

#include <string>
#include <utility>
#include <vector>

namespace featurestest {

// A popup (with its label and menu) or a check box of the pane, in embedding order.
struct PaneOption {
  ControlRef control = nullptr;
  MenuRef menu = nullptr;  // null for a check box
  std::string label;       // the popup's label text, or the check box's title
};

class FeaturesPaneTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Session for ppdPath, window, user pane, Prologue and Initialize: true when shown.
  bool OpenPane(const std::string& ppdPath);
  // Terminate and release everything (TearDown does it when still open).
  void ClosePane();

  std::vector<PaneOption> Options();
  // The user picks item (1-based) of a popup, or clicks a check box.
  void Choose(const PaneOption& popup, int item);
  void Click(const PaneOption& box);
  // The disabled items (1-based) of a popup.
  static std::vector<int> DisabledItems(const PaneOption& popup);
  static std::string ItemText(const PaneOption& popup, int item);

  ppd_file_t* SessionPPD();
  std::string TicketString(const std::string& key);
  void SetTicketString(const std::string& key, const std::string& value);
  std::vector<std::pair<std::string, std::string>> Summary();

  PlugInIntfVTable* table() const { return interface_->vtable; }
  std::string title_;
  PMPDEContext context_ = 0;
  PMPrintSession session_ = nullptr;
  ControlRef userPane_ = nullptr;

 private:
  CFIndex liveAtStart_ = 0;
  CFIndex toolboxAtStart_ = 0;
  cf::CFRef<CFPlugInRef> plugIn_;
  cf::CFRef<CFUUIDRef> factoryID_;
  IUnknownVTbl** instance_ = nullptr;
  PlugInIntf* interface_ = nullptr;
  WindowRef window_ = nullptr;
  bool prologued_ = false;
};

// The options a pane for ppd shows, in file order: not installable, not PageRegion,
// with two or more choices.
std::vector<ppd_option_t*> ShownOptions(ppd_file_t* ppd);

}  // namespace featurestest
