// RealPPDWalkTest.cpp - every option of a spread of real vendor PPDs: lists, defaults
// and conflict marks against CUPS itself, marks kept, and a column of controls.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "PPDControls.h"
#include "PPDOptionLists.h"
#include "RealPPDSource.h"
#include "ToolsTestSupport.h"
#include "cfref/CFRef.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

using cf::CFRef;

// Chosen for many options times UIConstraints, many Boolean options and a spread of
// vendors and languages. The package has no pick-many option in any of its PPDs; the
// toolkit's own test PPD covers those. Our own PPD runs through the same walk.
const char* const kRealPPDs[] = {
    "openprinting-ppds:0/ppd/openprinting/Canon/cnprc650x1g.ppd",
    "openprinting-ppds:0/ppd/openprinting/Canon/cnadvc5250x1g.ppd",
    "openprinting-ppds:0/ppd/openprinting/Ricoh/PS/Ricoh-Pro_C7210S_PS.ppd",
    "openprinting-ppds:0/ppd/openprinting/Ricoh/PS/Ricoh-DDP_92_PS.ppd",
    "openprinting-ppds:0/ppd/openprinting/Gestetner/PS/Gestetner-Pro_C5210S_PS.ppd",
    "openprinting-ppds:0/ppd/openprinting/Lexmark/Lexmark_XC9200_Series.ppd",
    "openprinting-ppds:0/ppd/openprinting/Lexmark/Lexmark_MS820_Series.ppd",
    "openprinting-ppds:0/ppd/openprinting/Sharp/Sharp-MX-7500N-ps.ppd",
    "openprinting-ppds:0/ppd/openprinting/Sharp/Sharp-MX-6540FN-ps-jp.ppd",
    "openprinting-ppds:0/ppd/openprinting/KONICA_MINOLTA/KO1050UX.ppd",
    "openprinting-ppds:0/ppd/openprinting/Kyocera/en/Kyocera_CS_3550ci.ppd",
    "openprinting-ppds:0/ppd/openprinting/Kyocera/it/Kyocera_Mita_KM-1650_it.ppd",
    "openprinting-ppds:0/ppd/openprinting/Kyocera/de/Kyocera_FS-1000_de.ppd",  // Boolean default None
    "openprinting-ppds:0/ppd/openprinting/Utax/Global/Spanish/TA400ci.ppd",
    "openprinting-ppds:0/ppd/openprinting/Utax/Global/Spanish/TA6006ci.ppd",
    "openprinting-ppds:0/ppd/openprinting/InfoPrint/PS/InfoPrint-Pro_907EX_PS.ppd",
    "openprinting-ppds:0/ppd/openprinting/Samsung/PS/Samsung_X7600_Series.ppd",  // Boolean default Auto
    "openprinting-ppds:0/ppd/openprinting/Toshiba/TOSHIBA_EST3510c_CUPS.ppd",
    "openprinting-ppds:0/ppd/openprinting/HP/hp_officejet_9100_series.ppd",
    "openprinting-ppds:0/ppd/openprinting/HP/HP_Designjet_5000_PS3.ppd",
    "openprinting-ppds:0/ppd/openprinting/Brother/BR7050_2_GPL.ppd",
    "openprinting-ppds:0/ppd/openprinting/Oki/ok9500u1.ppd",
    "openprinting-ppds:0/ppd/openprinting/Epson/epln2700.ppd",
    "openprinting-ppds:0/ppd/openprinting/Oce/Oce-VarioPrint_2105PS/1/OCVP2105.ppd",
    "/usr/share/ppd/cupsfilters/HP-Color_LaserJet_CM3530_MFP-PDF.ppd",
    "fixture:Toolkit.ppd",
};

// The conflict mark CUPS gives a choice tried on the PPD's default marks.
bool OracleConflicted(ppd_file_t* oracle, ppd_option_t* option, const char* choice) {
  ppdMarkDefaults(oracle);
  ppdMarkOption(oracle, option->keyword, choice);
  ppdConflicts(oracle);
  return toolstest::CupsConflictFlag(oracle, option);
}

// A check box (a Boolean of two choices) is checked unless its default is a false-like
// word (or missing); any other option's default is its position.
SInt16 ExpectedDefault(const ppd_option_t* o) {
  if (o->num_choices == 0) return 1;
  if (o->ui == PPD_UI_BOOLEAN && o->num_choices == 2) {
    for (const char* off : {"", "false", "off", "none", "no", "disable"})
      if (!strcasecmp(o->defchoice, off)) return 0;
    return 1;
  }
  SInt16 value = 1;
  for (int i = 0; i < o->num_choices; ++i)
    if (!std::strcmp(o->defchoice, o->choices[i].choice)) value = static_cast<SInt16>(i + 1);
  return value;
}

std::string EntryText(CFArrayRef entries, CFIndex i, CFIndex field) {
  CFArrayRef e = static_cast<CFArrayRef>(CFArrayGetValueAtIndex(entries, i));
  return TextOf(static_cast<CFStringRef>(CFArrayGetValueAtIndex(e, field)));
}

// Gap from the previous control's bottom (or the start rectangle's top).
int ExpectedGap(SInt16 last, bool checkBox) {
  if (last == kPPDLastControlCheckBox) return checkBox ? 4 : 16;
  if (last == kPPDLastControlPopup) return checkBox ? 18 : 12;
  return checkBox ? -2 : 0;
}

class RealPPDWalk : public toolstest::ToolsTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // Opens the parameter's PPD twice (the walk's copy and CUPS's); a reason to skip, or "".
  std::string OpenTwice(toolstest::PPDPtr& ppd, toolstest::PPDPtr& oracle) {
    std::string name = GetParam();
    std::string path;
    if (name.rfind("fixture:", 0) == 0) {
      path = std::string(TEST_FIXTURES_DIR) + "/tools/" + name.substr(8);
    } else {
      toolstest::RealPPD real = toolstest::FetchRealPPD(name, dir_);
      if (real.path.empty()) return "skipped: " + real.missing;
      path = real.path;
    }
    ppd = toolstest::OpenPPD(path);
    oracle = toolstest::OpenPPD(path);
    return ppd && oracle ? "" : "skipped: libcups cannot read " + name;
  }

  toolstest::TempDir dir_;
};

TEST_P(RealPPDWalk, EveryOption) {
  std::string name = GetParam();
  toolstest::PPDPtr ppd, oracle;
  if (std::string skip = OpenTwice(ppd, oracle); !skip.empty()) GTEST_SKIP() << skip;
  ASSERT_STREQ(ppd->lang_encoding, "UTF-8");  // libcups converts texts when it opens a PPD

  std::vector<ppd_option_t*> options = toolstest::AllOptions(ppd.get());
  std::vector<ppd_option_t*> oracleOptions = toolstest::AllOptions(oracle.get());
  ASSERT_EQ(options.size(), oracleOptions.size());
  const std::vector<std::string> marks = toolstest::MarkState(ppd.get());

  const Rect paneBounds = {0, 0, 400, 460};
  toolstest::PaneWindow window(paneBounds);
  Rect rect = {};
  PositionControl(window.pane(), &rect);
  const Rect start = rect;
  SInt16 last = kPPDLastControlNone;
  int previousBottom = start.top;
  size_t made = 0, conflicting = 0;

  for (size_t k = 0; k < options.size(); ++k) {
    ppd_option_t* o = options[k];
    SCOPED_TRACE(o->keyword);
    std::vector<bool> expected;
    for (int i = 0; i < o->num_choices; ++i)
      expected.push_back(
          OracleConflicted(oracle.get(), oracleOptions[k], oracleOptions[k]->choices[i].choice));
    conflicting += static_cast<size_t>(std::count(expected.begin(), expected.end(), true));

    // The list: every choice in PPD order, texts, conflict marks, the default.
    CFRef<CFMutableArrayRef> entries =
        CFRef<CFMutableArrayRef>::adopt(CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks));
    CFRef<CFNumberRef> def;
    ASSERT_EQ(GetUIListFromPPD(ppd.get(), o->keyword, entries.get(), o, def.initializeInto()), noErr);
    ASSERT_EQ(CFArrayGetCount(entries.get()), o->num_choices);
    for (int i = 0; i < o->num_choices; ++i) {
      EXPECT_EQ(EntryText(entries.get(), i, 0), o->keyword);
      EXPECT_EQ(EntryText(entries.get(), i, 1), o->choices[i].choice);
      EXPECT_EQ(EntryText(entries.get(), i, 2), o->choices[i].text);
      EXPECT_EQ(EntryText(entries.get(), i, 3), expected[i] ? "ConflictTrue" : "ConflictFalse")
          << o->choices[i].choice;
    }
    SInt16 value = -99;
    CFNumberGetValue(def.get(), kCFNumberSInt16Type, &value);
    EXPECT_EQ(value, ExpectedDefault(o));
    ASSERT_EQ(toolstest::MarkState(ppd.get()), marks) << "marks changed by listing";

    // The control in the column.
    KeySetInfo record = {};
    CFRef<CFStringRef> key = StringOf(o->keyword);
    KeySetInfoSetStringRef(&record, key.get());
    KeySetInfoSetDefaultRef(&record, def.get());
    Rect before = rect;
    SInt16 lastBefore = last;
    EXPECT_EQ(CreateControlFromContext(ppd.get(), &rect, toolstest::TestBundle(), &last, window.pane(),
                                       &record, static_cast<SInt32>(1000 + 2 * k)),
              noErr);
    ControlRef control = KeySetInfoGetControlRef(&record);
    bool none = o->num_choices == 0 || (o->ui == PPD_UI_PICKONE && o->num_choices == 1);
    if (none) {
      EXPECT_EQ(control, nullptr);
      EXPECT_EQ(std::memcmp(&before, &rect, sizeof rect), 0);
      EXPECT_EQ(last, lastBefore);
    } else {
      ASSERT_NE(control, nullptr);
      ++made;
      bool checkBox = o->ui == PPD_UI_BOOLEAN && o->num_choices == 2;
      Rect b = {};
      GetControlBounds(control, &b);
      EXPECT_EQ(b.top - previousBottom, ExpectedGap(lastBefore, checkBox));
      EXPECT_EQ(b.bottom - b.top, checkBox ? 18 : 20);
      EXPECT_EQ(b.left, start.left);
      EXPECT_EQ(b.right, start.right);
      previousBottom = b.bottom;
      ControlKind kind = {};
      GetControlKind(control, &kind);
      if (checkBox) {
        EXPECT_EQ(kind.kind, OSType(kControlKindCheckBox));
        EXPECT_EQ(GetControlValue(control), value);
      } else {
        EXPECT_EQ(kind.kind, OSType(kControlKindPopupButton));
        MenuRef menu = KeySetInfoGetMenuRef(&record);
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(CountMenuItems(menu), o->num_choices);
        for (int i = 0; i < o->num_choices; ++i)
          EXPECT_EQ(!IsMenuItemEnabled(menu, static_cast<MenuItemIndex>(i + 1)), expected[i])
              << o->choices[i].choice;
        // The label is the pane's newest subcontrol.
        UInt16 count = 0;
        CountSubControls(window.pane(), &count);
        ControlRef label = nullptr;
        GetIndexedSubControl(window.pane(), count, &label);
        Rect l = {};
        GetControlBounds(label, &l);
        EXPECT_EQ(l.top, b.top + 2);
        EXPECT_EQ(l.bottom, b.bottom - 2);
        EXPECT_EQ(l.right, b.left - 4);
        EXPECT_EQ(l.left, paneBounds.left);  // no room for 24 wider than the popup
      }
    }
    KeySetInfoClear(&record);
    ASSERT_EQ(toolstest::MarkState(ppd.get()), marks) << "marks changed by making the control";
  }
  EXPECT_GT(made, 0u);
  std::printf("%s: %zu options, %d constraints, %zu controls, %zu conflicting choices\n", name.c_str(),
              options.size(), ppd->num_consts, made, conflicting);
}

// Other choices marked first (page sizes and regions among them, custom ones too): the
// lists' conflict marks still equal CUPS's, and the marks are kept.
TEST_P(RealPPDWalk, AfterOtherChoicesAreMarked) {
  toolstest::PPDPtr ppd, oracle;
  if (std::string skip = OpenTwice(ppd, oracle); !skip.empty()) GTEST_SKIP() << skip;
  std::vector<ppd_option_t*> options = toolstest::AllOptions(ppd.get());
  std::vector<ppd_option_t*> oracleOptions = toolstest::AllOptions(oracle.get());

  // The last choice of four options spread over the PPD, then the last page region and
  // page size. (CUPS's answer costs a marking of the whole preset per choice: kept small.)
  std::vector<std::pair<std::string, std::string>> preset;
  for (size_t k = 0; k < options.size(); k += std::max<size_t>(1, options.size() / 4))
    if (options[k]->num_choices > 0)
      preset.emplace_back(options[k]->keyword, options[k]->choices[options[k]->num_choices - 1].choice);
  for (const char* keyword : {"PageRegion", "PageSize"})
    if (ppd_option_t* o = ppdFindOption(ppd.get(), keyword))
      preset.emplace_back(keyword, o->choices[o->num_choices - 1].choice);
  auto apply = [&preset](ppd_file_t* p) {
    ppdMarkDefaults(p);
    for (const auto& [keyword, choice] : preset) ppdMarkOption(p, keyword.c_str(), choice.c_str());
  };
  apply(ppd.get());
  const std::vector<std::string> marks = toolstest::MarkState(ppd.get());

  for (size_t k = 0; k < options.size(); ++k) {
    ppd_option_t* o = options[k];
    SCOPED_TRACE(o->keyword);
    CFRef<CFMutableArrayRef> entries =
        CFRef<CFMutableArrayRef>::adopt(CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks));
    CFRef<CFNumberRef> def;
    ASSERT_EQ(GetUIListFromPPD(ppd.get(), o->keyword, entries.get(), o, def.initializeInto()), noErr);
    ASSERT_EQ(CFArrayGetCount(entries.get()), o->num_choices);
    for (int i = 0; i < o->num_choices; ++i) {
      apply(oracle.get());
      ppdMarkOption(oracle.get(), o->keyword, oracleOptions[k]->choices[i].choice);
      EXPECT_EQ(EntryText(entries.get(), i, 3), toolstest::CupsConflictFlag(oracle.get(), oracleOptions[k])
                                                    ? "ConflictTrue"
                                                    : "ConflictFalse")
          << o->choices[i].choice;
    }
    ASSERT_EQ(toolstest::MarkState(ppd.get()), marks) << "marks changed by listing";
  }
}

std::string TestName(const ::testing::TestParamInfo<const char*>& info) {
  std::string name = info.param;
  size_t slash = name.find_last_of("/:");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  for (char& c : name)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Vendors, RealPPDWalk, ::testing::ValuesIn(kRealPPDs), TestName);

}  // namespace

namespace {

// A name that a future package drops gives a reason to skip, not a file.
TEST(RealPPDSource, MissingNamesGiveAReason) {
  toolstest::TempDir dir;
  for (const char* name :
       {"openprinting-ppds:0/ppd/openprinting/NoSuchVendor/none.ppd", "/usr/share/ppd/none/none.ppd"}) {
    toolstest::RealPPD real = toolstest::FetchRealPPD(name, dir);
    EXPECT_TRUE(real.path.empty()) << name;
    EXPECT_FALSE(real.missing.empty()) << name;
  }
}

}  // namespace
