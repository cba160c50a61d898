// PPDControlsTest.cpp - controls from PPD options: kinds, geometry of a column, menus
// with disabled conflicting choices, titles and labels, defaults, bad input.
#include <cstring>

#include "PPDControls.h"
#include "PPDOptionLists.h"
#include "ToolsTestSupport.h"
#include "cfref/CFRef.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

using cf::CFRef;

// A key set record for one keyword with a default value; its fields go with it.
struct Record {
  KeySetInfo info = {};
  Record(const char* keyword, SInt16 value) {
    CFRef<CFStringRef> key = StringOf(keyword);
    CFRef<CFNumberRef> def =
        CFRef<CFNumberRef>::adopt(CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt16Type, &value));
    KeySetInfoSetStringRef(&info, key.get());
    KeySetInfoSetDefaultRef(&info, def.get());
  }
  ~Record() { KeySetInfoClear(&info); }
};

OSType Kind(ControlRef c) {
  ControlKind kind = {};
  GetControlKind(c, &kind);
  return kind.kind;
}

Rect Bounds(ControlRef c) {
  Rect r = {};
  GetControlBounds(c, &r);
  return r;
}

std::string Title(ControlRef c) {
  CFStringRef s = nullptr;
  CopyControlTitleAsCFString(c, &s);
  std::string text = s ? TextOf(s) : "";
  if (s) CFRelease(s);
  return text;
}

std::string StaticText(ControlRef c) {
  CFStringRef s = nullptr;
  GetControlData(c, 0, kControlStaticTextCFStringTag, sizeof s, &s, nullptr);
  std::string text = s ? TextOf(s) : "";
  if (s) CFRelease(s);
  return text;
}

// The pane's subcontrols, in embedding order.
std::vector<ControlRef> Children(ControlRef pane) {
  UInt16 n = 0;
  CountSubControls(pane, &n);
  std::vector<ControlRef> out;
  for (UInt16 i = 1; i <= n; ++i) {
    ControlRef c = nullptr;
    GetIndexedSubControl(pane, i, &c);
    out.push_back(c);
  }
  return out;
}

class PPDControlsTest : public toolstest::ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    ppd_ = toolstest::OpenPPD(toolstest::ToolkitPPDPath());
    ASSERT_TRUE(ppd_);
    window_ = std::make_unique<toolstest::PaneWindow>();
    PositionControl(pane(), &rect_);
  }
  void TearDown() override {
    window_.reset();
    ppd_.reset();
    ToolsTest::TearDown();
  }
  ControlRef pane() const { return window_->pane(); }
  OSStatus make(Record& r, SInt32 id = 200) {
    return CreateControlFromContext(ppd_.get(), &rect_, toolstest::TestBundle(), &last_, pane(), &r.info, id);
  }

  toolstest::PPDPtr ppd_;
  std::unique_ptr<toolstest::PaneWindow> window_;
  Rect rect_ = {};
  SInt16 last_ = kPPDLastControlNone;
};

TEST_F(PPDControlsTest, PositionControlFromPaneBounds) {
  struct Case {
    Rect pane;
    Rect expected;
  };
  const Case cases[] = {
      {{10, 40, 200, 340}, {30, 159, 50, 314}},
      {{10, 300, 50, 100}, {30, 9, 50, 14}},   // negative width: half width 0
      {{0, 0, 300, 401}, {20, 209, 40, 414}},  // odd width rounds toward zero
  };
  for (const Case& c : cases) {
    toolstest::PaneWindow w(c.pane);
    Rect r = {};
    PositionControl(w.pane(), &r);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.bottom, c.expected.bottom);
    EXPECT_EQ(r.right, c.expected.right);
  }
  PositionControl(nullptr, &rect_);
  PositionControl(pane(), nullptr);
}

// A column: check box, check box, popup, check box, popup, popup; gaps 4, 16, 18, 12.
TEST_F(PPDControlsTest, ColumnGeometry) {
  struct Step {
    const char* keyword;
    bool checkBox;
    int gap;  // from the previous control's bottom; first: from the start rectangle
  };
  const Step steps[] = {{"KVStaple", true, -2}, {"ManualFeed", true, 4},  {"Duplex", false, 16},
                        {"KVPunch", true, 18},  {"InputSlot", false, 16}, {"KVDarkness", false, 12}};
  Rect start = rect_;
  int previousBottom = start.top;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.keyword);
    Record r(s.keyword, 1);
    ASSERT_EQ(make(r), noErr);
    ControlRef c = KeySetInfoGetControlRef(&r.info);
    ASSERT_NE(c, nullptr);
    Rect b = Bounds(c);
    EXPECT_EQ(b.top - (s.keyword == steps[0].keyword ? start.top : previousBottom), s.gap);
    EXPECT_EQ(b.bottom - b.top, s.checkBox ? 18 : 20);
    EXPECT_EQ(b.left, start.left);
    EXPECT_EQ(b.right, start.right);
    EXPECT_EQ(Kind(c), s.checkBox ? OSType(kControlKindCheckBox) : OSType(kControlKindPopupButton));
    EXPECT_EQ(last_, s.checkBox ? kPPDLastControlCheckBox : kPPDLastControlPopup);
    // The rectangle moves on for the next control.
    EXPECT_EQ(rect_.top, b.bottom + (s.checkBox ? 4 : 12));
    EXPECT_EQ(rect_.bottom, rect_.top + 20);
    previousBottom = b.bottom;
  }
}

TEST_F(PPDControlsTest, PopupWithMenuLabelAndRecord) {
  Record r("Duplex", 3);
  ASSERT_EQ(make(r, 300), noErr);
  ControlRef popup = KeySetInfoGetControlRef(&r.info);
  ASSERT_NE(popup, nullptr);
  MenuRef menu = KeySetInfoGetMenuRef(&r.info);
  EXPECT_EQ(menu, GetControlPopupMenuHandle(popup));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(GetMenuID(menu), 301);
  EXPECT_EQ(CountMenuItems(menu), 3);
  EXPECT_EQ(GetControlMinimum(popup), 1);
  EXPECT_EQ(GetControlMaximum(popup), 3);
  EXPECT_EQ(GetControlValue(popup), 3);
  EXPECT_EQ(Title(popup), "Two-Sided Printing");
  EXPECT_TRUE(IsControlVisible(popup));

  // The label: right-aligned static text, title and ":", left of the popup.
  std::vector<ControlRef> children = Children(pane());
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(children[0], popup);
  ControlRef label = children[1];
  EXPECT_EQ(Kind(label), OSType(kControlKindStaticText));
  EXPECT_EQ(StaticText(label), "Two-Sided Printing:");
  Rect p = Bounds(popup), l = Bounds(label);
  EXPECT_EQ(l.top, p.top + 2);
  EXPECT_EQ(l.bottom, p.bottom - 2);
  EXPECT_EQ(l.right, p.left - 4);
  EXPECT_EQ(l.left, 0);  // the pane's left edge: the described 24 wider would start at -24
  ControlFontStyleRec style = {};
  if (GetControlData(label, 0, kControlFontStyleTag, sizeof style, &style, nullptr) == noErr) {
    EXPECT_EQ(style.flags & kControlUseJustMask, kControlUseJustMask);
    EXPECT_EQ(style.just, teFlushRight);
  }
  EXPECT_TRUE(IsControlVisible(label));
}

// The label column stays inside the pane, whatever its size or place: the label ends 4
// left of the popup and is 24 wider than it where the pane has room, else it starts at
// the pane's left edge. Heights and gaps stay those of the column.
TEST_F(PPDControlsTest, LabelColumnInsideThePane) {
  struct Case {
    Rect pane;
    Rect start;  // the column's start; {} for PositionControl's
    Rect popup;
    Rect label;
  };
  const Case cases[] = {
      {{0, 0, 300, 400}, {}, {20, 209, 40, 414}, {22, 0, 38, 205}},
      {{10, 40, 200, 340}, {}, {30, 159, 50, 314}, {32, 40, 48, 155}},
      {{0, 0, 186, 460}, {}, {20, 239, 40, 474}, {22, 0, 38, 235}},                    // the host's pane
      {{0, 0, 300, 460}, {20, 300, 40, 400}, {20, 300, 40, 400}, {22, 172, 38, 296}},  // room: as described
      {{0, 200, 186, 300}, {}, {20, 59, 40, 114}, {22, 200, 38, 200}},  // popup left of the pane
  };
  for (const Case& c : cases) {
    toolstest::PaneWindow w(c.pane);
    Rect r = c.start;
    if (r.bottom == 0) PositionControl(w.pane(), &r);
    SInt16 last = kPPDLastControlNone;
    Record first("Duplex", 1), second("InputSlot", 1);
    ASSERT_EQ(
        CreateControlFromContext(ppd_.get(), &r, toolstest::TestBundle(), &last, w.pane(), &first.info, 1),
        noErr);
    ASSERT_EQ(
        CreateControlFromContext(ppd_.get(), &r, toolstest::TestBundle(), &last, w.pane(), &second.info, 3),
        noErr);
    std::vector<ControlRef> children = Children(w.pane());
    ASSERT_EQ(children.size(), 4u);
    Rect p = Bounds(children[0]), l = Bounds(children[1]);
    SCOPED_TRACE(testing::Message() << "pane " << c.pane.left << ".." << c.pane.right);
    EXPECT_EQ(std::memcmp(&p, &c.popup, sizeof p), 0)
        << p.top << " " << p.left << " " << p.bottom << " " << p.right;
    EXPECT_EQ(std::memcmp(&l, &c.label, sizeof l), 0)
        << l.top << " " << l.left << " " << l.bottom << " " << l.right;
    // The next popup and its label: 12 below, same column.
    Rect p2 = Bounds(children[2]), l2 = Bounds(children[3]);
    EXPECT_EQ(p2.top - p.bottom, 12);
    EXPECT_EQ(p2.bottom - p2.top, 20);
    EXPECT_EQ(l2.left, l.left);
    EXPECT_EQ(l2.right, l.right);
    EXPECT_EQ(l2.top, p2.top + 2);
    EXPECT_EQ(l2.bottom, p2.bottom - 2);
  }
}

// Items are the choices' translations (else keywords), a blank before "-" or "+";
// conflicting choices are disabled, the item numbers staying those of the choices.
TEST_F(PPDControlsTest, MenuItemsAndDisabledConflicts) {
  struct Case {
    const char* keyword;
    std::vector<std::string> items;
    std::vector<bool> enabled;
  };
  const Case cases[] = {
      {"KVDarkness", {" -1 Lighter", "0", " +1 Darker", "Normal"}, {true, true, true, true}},
      {"InputSlot", {"Tray1", "Tray2", "Manual"}, {true, true, false}},
      {"PageSize", {"A4", "Letter", "Legal"}, {true, false, false}},  // Letter: through PageRegion
      {"KVFinish", {"Fold", "Bind", "Trim"}, {true, true, false}},    // pick-many
      {"KVLone", {"Alone"}, {true}},                                  // pick-many, one choice
      {"Duplex", {"None", "DuplexNoTumble", "Short-Edge Binding"}, {true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    Record r(c.keyword, 1);
    ASSERT_EQ(make(r), noErr);
    MenuRef menu = KeySetInfoGetMenuRef(&r.info);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(CountMenuItems(menu), c.items.size());
    for (UInt16 i = 1; i <= CountMenuItems(menu); ++i) {
      CFStringRef text = nullptr;
      CopyMenuItemTextAsCFString(menu, i, &text);
      EXPECT_EQ(TextOf(text), c.items[i - 1]);
      if (text) CFRelease(text);
      EXPECT_EQ(IsMenuItemEnabled(menu, i), c.enabled[i - 1]) << "item " << i;
    }
  }
}

TEST_F(PPDControlsTest, CheckBoxTitleValueAndRecord) {
  struct Case {
    const char* keyword;
    SInt16 value;
    const char* title;
  };
  const Case cases[] = {{"KVStaple", 1, "Staple Sets"}, {"ManualFeed", 0, "ManualFeed"}};
  for (const Case& c : cases) {
    Record r(c.keyword, c.value);
    ASSERT_EQ(make(r, 77), noErr);
    ControlRef box = KeySetInfoGetControlRef(&r.info);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Kind(box), OSType(kControlKindCheckBox));
    EXPECT_EQ(Title(box), c.title);
    EXPECT_EQ(GetControlValue(box), c.value);
    EXPECT_EQ(GetControlMinimum(box), 0);
    EXPECT_EQ(GetControlMaximum(box), 1);
    EXPECT_EQ(GetControlReference(box), 77);
    EXPECT_TRUE(IsControlVisible(box));
    EXPECT_NE(r.info.keyMenuRef, nullptr);  // a wrapper around a null menu
    EXPECT_EQ(KeySetInfoGetMenuRef(&r.info), nullptr);
  }
}

// Options that get no control: nothing made, rectangle and kind unchanged, result 0.
TEST_F(PPDControlsTest, NoControlCases) {
  std::string long254(254, 'K'), long255(255, 'K');
  for (const char* keyword : {"KVSingle", "NoSuchOption", long254.c_str(), long255.c_str()}) {
    Record r(keyword, 1);
    Rect before = rect_;
    last_ = kPPDLastControlPopup;
    EXPECT_EQ(make(r), noErr);
    EXPECT_EQ(KeySetInfoGetControlRef(&r.info), nullptr);
    EXPECT_EQ(std::memcmp(&before, &rect_, sizeof before), 0);
    EXPECT_EQ(last_, kPPDLastControlPopup);
  }
  EXPECT_TRUE(Children(pane()).empty());
}

// An option without choices gets no control either, whatever its kind.
TEST_F(PPDControlsTest, OptionWithoutChoicesMakesNothing) {
  for (const char* keyword : {"Duplex", "KVStaple", "KVFinish"}) {
    ppd_option_t* o = ppdFindOption(ppd_.get(), keyword);
    int saved = o->num_choices;
    o->num_choices = 0;
    Record r(keyword, 1);
    Rect before = rect_;
    EXPECT_EQ(make(r), noErr);
    o->num_choices = saved;
    EXPECT_EQ(KeySetInfoGetControlRef(&r.info), nullptr);
    EXPECT_EQ(std::memcmp(&before, &rect_, sizeof before), 0);
  }
  EXPECT_TRUE(Children(pane()).empty());
}

TEST_F(PPDControlsTest, BadArguments) {
  Record r("Duplex", 1);
  KeySetInfo empty = {};
  EXPECT_EQ(CreateControlFromContext(nullptr, &rect_, nullptr, &last_, pane(), &r.info, 1), paramErr);
  EXPECT_EQ(CreateControlFromContext(ppd_.get(), nullptr, nullptr, &last_, pane(), &r.info, 1), paramErr);
  EXPECT_EQ(CreateControlFromContext(ppd_.get(), &rect_, nullptr, nullptr, pane(), &r.info, 1), paramErr);
  EXPECT_EQ(CreateControlFromContext(ppd_.get(), &rect_, nullptr, &last_, nullptr, &r.info, 1), paramErr);
  EXPECT_EQ(CreateControlFromContext(ppd_.get(), &rect_, nullptr, &last_, pane(), nullptr, 1), paramErr);
  EXPECT_EQ(CreateControlFromContext(ppd_.get(), &rect_, nullptr, &last_, pane(), &empty, 1), paramErr);
  EXPECT_TRUE(Children(pane()).empty());
  SetControlToDefault(nullptr);
  SetControlToDefault(&empty);
}

// Without a bundle the keyword stands in for every title and item text.
TEST_F(PPDControlsTest, NoBundleFallsBackToKeywords) {
  Record r("Duplex", 1);
  ASSERT_EQ(CreateControlFromContext(ppd_.get(), &rect_, nullptr, &last_, pane(), &r.info, 1), noErr);
  std::vector<ControlRef> children = Children(pane());
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(StaticText(children[1]), "Duplex:");
  CFStringRef text = nullptr;
  CopyMenuItemTextAsCFString(KeySetInfoGetMenuRef(&r.info), 3, &text);
  EXPECT_EQ(TextOf(text), "DuplexTumble");
  if (text) CFRelease(text);
}

TEST_F(PPDControlsTest, SetControlToDefaultRestoresTheValue) {
  Record r("KVDarkness", 2);
  ASSERT_EQ(make(r), noErr);
  ControlRef popup = KeySetInfoGetControlRef(&r.info);
  SetControlValue(popup, 4);
  SetControlToDefault(&r.info);
  EXPECT_EQ(GetControlValue(popup), 2);
}

// Making controls leaves every option's marks and conflict flags as they were.
TEST_F(PPDControlsTest, MarksAreAsBefore) {
  ppdMarkOption(ppd_.get(), "ManualFeed", "True");
  std::vector<std::string> before = toolstest::MarkState(ppd_.get());
  for (ppd_option_t* o : toolstest::AllOptions(ppd_.get())) {
    Record r(o->keyword, 1);
    make(r);
    ASSERT_EQ(toolstest::MarkState(ppd_.get()), before) << o->keyword;
  }
}

}  // namespace

namespace {

// Each allocation failing in turn: no crash, no leak, marks as before.
TEST_F(PPDControlsTest, EachAllocationFailingInTurn) {
  std::vector<std::string> before = toolstest::MarkState(ppd_.get());
  for (const char* keyword : {"Duplex", "KVStaple"}) {
    for (CFIndex n = 1; n < 200; ++n) {
      SCOPED_TRACE(keyword);
      toolstest::PaneWindow w;
      Rect r = {};
      PositionControl(w.pane(), &r);
      SInt16 last = kPPDLastControlNone;
      Record record(keyword, 1);
      PTResetAllocationCount();
      PTFailAllocationAfter(n);
      CreateControlFromContext(ppd_.get(), &r, toolstest::TestBundle(), &last, w.pane(), &record.info, 5);
      CFIndex made = PTGetAllocationCount();
      PTFailAllocationAfter(0);
      EXPECT_EQ(toolstest::MarkState(ppd_.get()), before);
      if (made < n) break;
    }
  }
}

// The popup's menu cannot be made: the popup goes again, the record holds neither, and
// the call says why. Allocation 1 is the popup, allocation 2 its menu.
TEST_F(PPDControlsTest, MenuThatCannotBeMadeLeavesNoPopup) {
  CFIndex toolbox = PTGetLiveToolboxObjectCount();
  for (CFIndex n : {1, 2}) {
    Record record("Duplex", 1);
    Rect r = {};
    PositionControl(pane(), &r);
    SInt16 last = kPPDLastControlNone;
    PTFailAllocationAfter(n);
    OSStatus status =
        CreateControlFromContext(ppd_.get(), &r, toolstest::TestBundle(), &last, pane(), &record.info, 5);
    PTFailAllocationAfter(0);
    EXPECT_EQ(status, memFullErr) << n;
    EXPECT_TRUE(Children(pane()).empty()) << n;
    EXPECT_EQ(KeySetInfoGetControlRef(&record.info), nullptr) << n;
    EXPECT_EQ(KeySetInfoGetMenuRef(&record.info), nullptr) << n;
    EXPECT_EQ(PTGetLiveToolboxObjectCount(), toolbox) << n;
  }
}

}  // namespace
