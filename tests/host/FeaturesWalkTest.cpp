// FeaturesWalkTest.cpp - a seeded random walk of select and check commands over the
// Printer Features pane: after every step CUPS's ppdConflicts finds no conflict in the
// marks, a disabled item was refused with a beep, and an enabled one was taken.
#include <cstring>
#include <random>

#include "LiveObjects.h"
#include "PrintDialog.h"
#include "RealPPDSource.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

// Counts beeps, the sign of a refused choice, so the walk can compare the count before and after a
// step. Alerts are dropped so that none can hold up the walk.
class CountingPresenter : public host::DialogPresenter {
 public:
  void beep() override { ++beeps; }
  void alert(const std::string&, const std::string&) override {}
  int beeps = 0;
};

// The session's data holds the bytes of a pointer, not the PPD itself, hence the memcpy. The
// result is the dialog's own live PPD, so its marks change as the walk goes on; the caller must
// not close it. Null when the session has no such data.
ppd_file_t* SessionPPD(const host::DialogSession& session) {
  CFTypeRef data = nullptr;
  ppd_file_t* ppd = nullptr;
  if (PMSessionGetDataFromSession(session.get(), CFSTR(kPMPPDReferenceStr), &data) == noErr && data)
    std::memcpy(&ppd, CFDataGetBytePtr(static_cast<CFDataRef>(data)), sizeof ppd);
  return ppd;
}

using FeaturesWalkTest = LiveObjectsTest;

TEST_F(FeaturesWalkTest, NoSequenceOfCommandsReachesAConflict) {
  SKIP_UNLESS_BUNDLE_BUILT();
  // Fixed seeds make a failing walk repeatable.
  static const struct {
    const char* ppd;
    unsigned seed;
    int steps;
  } kWalks[] = {
      {"openprinting-ppds:0/ppd/openprinting/Canon/cnprc650x1g.ppd", 20261224u, 40},
      {"openprinting-ppds:0/ppd/openprinting/Samsung/PS/Samsung_X7600_Series.ppd", 7u, 40},
      {"fixture:KorvaneSample.ppd", 1u, 200},
  };
  for (const auto& walk : kWalks) {
    SCOPED_TRACE(walk.ppd);
    toolstest::TempDir dir;
    std::string name = walk.ppd, path;
    // 8 is the length of "fixture:", so "fixture:KorvaneSample.ppd" leaves KorvaneSample.ppd.
    if (name.rfind("fixture:", 0) == 0) {
      path = std::string(TEST_FIXTURES_DIR) + "/ppd/" + name.substr(8);
    } else {
      toolstest::RealPPD real = toolstest::FetchRealPPD(name, dir);
      if (real.path.empty()) continue;  // the archive lacks it: nothing to walk
      path = real.path;
    }
    host::DialogSettings options;
    options.pluginsDir = TEST_PLUGIN_DIR;
    options.ppdPath = path;
    host::DialogSession session;
    std::string error;
    ASSERT_TRUE(session.open(options, error)) << error;
    CountingPresenter presenter;
    host::PrintDialog dialog(options, session, presenter);
    ASSERT_TRUE(dialog.open(error)) << error;
    ASSERT_EQ(dialog.selectTab("Printer Features"), "");
    ppd_file_t* ppd = SessionPPD(session);
    ASSERT_NE(ppd, nullptr);
    ASSERT_EQ(ppdConflicts(ppd), 0) << "the defaults conflict already";

    // The standard fixes this generator's output for a given seed. Plain % is used below because
    // the library's distributions may differ between implementations.
    std::mt19937 random(walk.seed);
    int refused = 0, taken = 0;
    for (int step = 0; step < walk.steps; ++step) {
      std::vector<host::OptionControl> controls = dialog.controls().options;
      ASSERT_FALSE(controls.empty());
      const host::OptionControl& pick = controls[random() % controls.size()];
      std::string label = host::OptionLabel(pick);
      // Beeps and enabled state are read before the command, which can change both.
      int beepsBefore = presenter.beeps;
      bool allowed = IsControlEnabled(pick.control);
      int item = 0;
      if (pick.popup) {
        MenuRef menu = GetControlPopupMenuHandle(pick.control);
        // Menu items count from 1: with 5 items the remainder is 0 to 4 and item is 1 to 5.
        item = 1 + static_cast<int>(random() % CountMenuItems(menu));
        allowed = allowed && IsMenuItemEnabled(menu, static_cast<MenuItemIndex>(item));
        // An empty result is expected even for a disabled item: refusal shows as a beep, not as an
        // error text.
        ASSERT_EQ(dialog.select(label + " " + host::PopupItemText(pick.control, item)), "") << label;
      } else {
        ASSERT_EQ(dialog.check(label), "") << label;
      }
      SCOPED_TRACE("step " + std::to_string(step) + ": " + label);
      ASSERT_EQ(ppdConflicts(ppd), 0);
      EXPECT_EQ(presenter.beeps, beepsBefore + (allowed ? 0 : 1));
      if (pick.popup && allowed) {
        EXPECT_EQ(GetControlValue(pick.control), item);
      }
      (allowed ? taken : refused) += 1;
    }
    // The walk met both kinds of item.
    EXPECT_GT(taken, 0);
    // Without both kinds, one half of the beep check would never have been tried.
    EXPECT_GT(refused, 0);
    dialog.close(host::kDialogCancelledStatus);
  }
}

}  // namespace
