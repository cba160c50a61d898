// fuzz_toolkit_ppd.cpp - arbitrary bytes as a PPD for the maker's toolkit: every
// option's key info list and interface default, conflict answers, a column of controls
// in a pane, the PPD library's index entries and the keyword queries. Lists hold four
// strings per choice, defaults are in range, the PPD's marks are as before, labels stay
// inside the pane, and nothing leaks.
#include <Carbon/Carbon.h>
#include <PlatformTesting.h>

#include <algorithm>
#include <cstdint>
#include <string>

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>

#include "FuzzSupport.h"
#include "KeySetInfo.h"
#include "PPDControls.h"
#include "PPDKeywords.h"
#include "PPDOptionLists.h"
#include "cfref/CFRef.h"

namespace {

using cf::CFRef;

// A Rect lists top, left, bottom, right, so the pane is 460 wide and 400 high.
constexpr Rect kPaneBounds = {0, 0, 400, 460};

// 'AppendMarks()' - Every choice's marked flag and every option's conflicted flag of a
// group and its subgroups, one '|' or '!' closing each option.
void AppendMarks(const ppd_group_t& group, std::string& marks) {
  for (int o = 0; o < group.num_options; ++o) {
    const ppd_option_t& option = group.options[o];
    // An option with three choices, the second marked and no conflict, adds "010|"; one without
    // choices still adds its closing character, so the closers count the options.
    for (int i = 0; i < option.num_choices; ++i) marks += option.choices[i].marked ? '1' : '0';
    marks += option.conflicted ? '!' : '|';
  }
  for (int s = 0; s < group.num_subgroups; ++s) AppendMarks(group.subgroups[s], marks);
}

// The groups are walked in the same order each time, so two of these strings differ as soon as one
// choice's mark or one option's conflicted flag has changed.
std::string Marks(ppd_file_t* ppd) {
  std::string marks;
  for (int g = 0; g < ppd->num_groups; ++g) AppendMarks(ppd->groups[g], marks);
  return marks;
}

void CheckList(ppd_option_t* option, CFArrayRef list, CFNumberRef defaultNumber) {
  // The count is capped at 32767, the largest SInt16, the type the default is read as below.
  fuzz::Check(CFArrayGetCount(list) == std::min(option->num_choices, 32767), "one entry per choice");
  for (CFIndex i = 0; i < CFArrayGetCount(list); ++i) {
    auto entry = static_cast<CFArrayRef>(CFArrayGetValueAtIndex(list, i));
    fuzz::Check(CFArrayGetCount(entry) == 4, "an entry holds four strings");
    for (CFIndex k = 0; k < 4; ++k)
      fuzz::Check(CFGetTypeID(CFArrayGetValueAtIndex(entry, k)) == CFStringGetTypeID(),
                  "entries are strings");
  }
  SInt16 value = -1;
  // The null test stands first because CFNumberGetValue needs a number to read.
  fuzz::Check(defaultNumber && CFNumberGetValue(defaultNumber, kCFNumberSInt16Type, &value), "a default");
  // The empty option is settled before IsCheckBoxOption is asked. Otherwise a menu's default
  // counts from 1: with three choices, 1 to 3 pass and 0 fails.
  if (option->num_choices == 0)
    fuzz::Check(value == 1, "an option without choices defaults to 1");
  else if (IsCheckBoxOption(option))
    fuzz::Check(value == 0 || value == 1, "a check box's default is 0 or 1");
  else
    fuzz::Check(value >= 1 && value <= option->num_choices, "a default names a choice");
}

void CheckLabels(ControlRef pane) {
  UInt16 count = 0;
  CountSubControls(pane, &count);
  // Subcontrol indexes start at 1, so the loop runs up to and including the count.
  for (UInt16 i = 1; i <= count; ++i) {
    ControlRef control = nullptr;
    GetIndexedSubControl(pane, i, &control);
    ControlKind kind = {};
    GetControlKind(control, &kind);
    if (kind.kind != kControlKindStaticText) continue;
    Rect r = {};
    GetControlBounds(control, &r);
    // Only the left and right edges are compared, here with 0 and 460; top and bottom are not
    // looked at.
    fuzz::Check(r.left >= kPaneBounds.left && r.right <= kPaneBounds.right && r.left <= r.right,
                "a label stays inside the pane");
  }
}

// Expects an open PPD with its defaults already marked. One window and one pane serve all options,
// and the controls pile up in that pane until the labels are checked at the end.
void WalkOptions(ppd_file_t* ppd) {
  WindowRef window = nullptr;
  Rect content = {0, 0, 600, 800};
  fuzz::Check(CreateNewWindow(kDocumentWindowClass, 0, &content, &window) == noErr, "a window");
  ControlRef pane = nullptr, root = nullptr;
  fuzz::Check(CreateUserPaneControl(window, &kPaneBounds, 0, &pane) == noErr, "a user pane");
  if (GetRootControl(window, &root) == noErr && root) EmbedControl(pane, root);
  // The column position and the last control's kind are carried from option to option, so each
  // control is made with what the one before it left there.
  Rect column = {};
  PositionControl(pane, &column);
  SInt16 last = kPPDLastControlNone;

  // Taken once, before the first toolkit call; each later comparison is with this string, so a
  // lasting change shows at the step that made it.
  const std::string marks = Marks(ppd);
  const size_t options = static_cast<size_t>(
      std::count_if(marks.begin(), marks.end(), [](char c) { return c == '|' || c == '!'; }));
  SInt32 controlID = 1000;
  // Walked with CUPS' own cursor, which the toolkit must leave where it was.
  size_t walked = 0;
  for (ppd_option_t* option = ppdFirstOption(ppd); option; option = ppdNextOption(ppd), ++walked) {
    // If a toolkit call moved the cursor back, the walk could go round for good. With two options,
    // a third pass fails here instead.
    fuzz::Check(walked < options, "the caller's walk over the options ends");
    // A fresh list for each option, so that CheckList counts this option's entries alone.
    auto list =
        CFRef<CFMutableArrayRef>::adopt(CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks));
    CFRef<CFNumberRef> defaultNumber;
    fuzz::Check(
        GetUIListFromPPD(ppd, option->keyword, list.get(), option, defaultNumber.initializeInto()) == noErr,
        "listing succeeds");
    CheckList(option, list.get(), defaultNumber.get());
    fuzz::Check(Marks(ppd) == marks, "listing leaves the marks as they were");
    // At most eight choices are tried, which bounds the work on an option with thousands.
    for (int i = 0; i < option->num_choices && i < 8; ++i) {
      // The answer itself is not judged; the comparison of marks after the loop is what tests this
      // call.
      IsPPDChoiceConflicted(ppd, option->keyword, option->choices[i].choice);
      auto choice = CFRef<CFStringRef>::adopt(
          CFStringCreateWithCString(kCFAllocatorDefault, option->choices[i].choice, kCFStringEncodingUTF8));
      auto keyword = CFRef<CFStringRef>::adopt(
          CFStringCreateWithCString(kCFAllocatorDefault, option->keyword, kCFStringEncodingUTF8));
      // Bytes that are not valid UTF-8 give no string, and such a pair is not looked up.
      if (choice && keyword) {
        SInt16 found = FindPPDKeyPairsMatch(list.get(), keyword.get(), choice.get());
        // Places count from 0, and a repeated choice may match earlier: for choices x, y, x, the
        // last has i = 2 and may be found at 0.
        fuzz::Check(found >= 0 && found <= i, "a listed pair is found at or before its place");
      }
    }
    fuzz::Check(Marks(ppd) == marks, "conflict answers leave the marks as they were");

    KeySetInfo record = {};
    auto key = CFRef<CFStringRef>::adopt(
        CFStringCreateWithCString(kCFAllocatorDefault, option->keyword, kCFStringEncodingMacRoman));
    KeySetInfoSetStringRef(&record, key.get());
    KeySetInfoSetDefaultRef(&record, defaultNumber.get());
    CreateControlFromContext(ppd, &column, nullptr, &last, pane, &record, controlID);
    controlID += 2;
    // The control is made for the option the keyword finds (the first of that name, in
    // any letter case). ppdFindOption moves the walk's cursor: it is put back.
    cupsArraySave(ppd->options);
    ppd_option_t* found = ppdFindOption(ppd, option->keyword);
    cupsArrayRestore(ppd->options);
    // A record without a menu skips this check, as not every option need become a popup.
    if (MenuRef menu = KeySetInfoGetMenuRef(&record))
      fuzz::Check(found && CountMenuItems(menu) == found->num_choices, "one menu item per choice");
    SetControlToDefault(&record);
    // Cleared while key and defaultNumber still hold their references, and only after
    // SetControlToDefault has used the record.
    KeySetInfoClear(&record);
    fuzz::Check(Marks(ppd) == marks, "making a control leaves the marks as they were");
  }
  // The check inside the loop catches a walk that runs too long; this one catches a walk that a
  // moved cursor ended early.
  fuzz::Check(walked == options, "the caller's walk over the options reaches every option once");
  // Must come before DisposeWindow, which disposes of the pane and its controls too.
  CheckLabels(pane);
  DisposeWindow(window);
}

void Queries(ppd_file_t* ppd) {
  IsKorvanePrinter(ppd);
  for (const char* keyword : {"KVCountPIN", "KVlowPINchar", "KVhiPINchar", "KorPDE2ID"}) {
    IsKeywordListedInPPD(ppd, keyword);
    // The caller owns the returned value, so it is released here or the live count would be off.
    if (CFStringRef value = GetKeywordValueFromPPD(ppd, keyword)) CFRelease(value);
  }
  CFStringEncoding encoding = 0;
  GetCFStringEncodingFromPPD(ppd, &encoding);
  PPDContext context = PPDContextCreateWithCUPSPPD(ppd);
  if (!context) return;
  // The pairs asked for are 0 and 0, 1 and 3, 7 and 21, with the flag set for the odd main
  // indexes. A small PPD has no such late entries, yet four strings are still expected.
  for (Mindex main : {0, 1, 7}) {
    CFRef<CFArrayRef> entry;
    PPDIndexToKeywordInfoArray(context, main, static_cast<Oindex>(main * 3), nullptr, main & 1,
                               entry.initializeInto());
    fuzz::Check(entry && CFArrayGetCount(entry.get()) == 4, "an index entry holds four strings");
  }
  PPDContextDispose(context);
}

void Run(std::string_view bytes) {
  if (fuzz::LibcupsLeaksOn(bytes)) return;
  std::string path = fuzz::WriteFile("toolkit.ppd", bytes);
  // Counted before the PPD is opened and checked after it is closed, when the references held in
  // WalkOptions and Queries are gone.
  fuzz::LiveCounts counts;
  ppd_file_t* ppd = ppdOpenFile(path.c_str());
  if (!ppd) return;
  // Gives the marks a starting state, so the snapshot in WalkOptions has set flags to lose as well
  // as clear ones to gain.
  ppdMarkDefaults(ppd);
  WalkOptions(ppd);
  Queries(ppd);
  ppdClose(ppd);
  counts.check();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartProcess();
  Run("*PPD-Adobe: \"4.3\"\n*OpenUI *A: PickOne\n*DefaultA: x\n*A x: \"\"\n*A y: \"\"\n*CloseUI: *A\n");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The view carries its length, so a zero byte does not cut the input short.
  Run(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
