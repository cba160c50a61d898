// bench_features_pane.cpp - the Printer Features pane on the largest real PPD (by
// UIConstraints): opening it, and one choice change with its conflict refresh, each next
// to the bare CUPS mark sequence for the same work: one ppdMarkOption per choice tried,
// reading the option's conflict flag. Prints the ratios (CPU time). Goal: a choice change
// at most 0.3x the bare sequence.
#include <Carbon/Carbon.h>
#include <CoreFoundation/CoreFoundation.h>
#include <PrintCore/PMPrintingDialogExtensions.h>
#include <benchmark/benchmark.h>
#include <cfref/CFRef.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ArchivePPD.h"
#include "BenchRatio.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>

namespace {

const char kLargest[] = "openprinting-ppds:0/ppd/openprinting/Canon/cnprc650x1g.ppd";
// Has to name a factory that the loaded bundle registers for the dialog extension type; with
// another UUID CFPlugInInstanceCreate gives null and load() fails.
const char kFactoryID[] = "6F1C2A8E-5B4D-4E0A-9C3B-7D2E8F10A4B6";
// A Rect is top, left, bottom, right: 186 high and 460 wide, which fits inside the 226 by 470
// window that OpenPane creates.
constexpr Rect kPaneBounds = {0, 0, 186, 460};

// Called as Text(...).get() inside an argument list, the temporary owns the string until the full
// expression ends, so the pointer must not be kept longer than the call.
cf::CFRef<CFStringRef> Text(const std::string& text) {
  return cf::CFRef<CFStringRef>::adopt(
      CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8));
}

// The bundle loaded through the plug-in mechanism and a session for the PPD, as the host has them.
struct Host {
  // Released by its own destructor, after the body of ~Host() has let go of the interface and the
  // instance, so the plug-in reference outlasts both.
  cf::CFRef<CFPlugInRef> plugIn;
  IUnknownVTbl** instance = nullptr;
  PlugInIntf* intf = nullptr;
  PMPrintSession session = nullptr;
  ppd_file_t* ppd = nullptr;  // the session's

  // Stops at the first step that fails and leaves the later members null; ~Host() tests each
  // pointer, so a half-loaded host can still be deleted.
  bool load(const std::string& ppdPath) {
    auto url = cf::CFRef<CFURLRef>::adopt(
        CFURLCreateWithFileSystemPath(nullptr, Text(FEATURES_BUNDLE).get(), kCFURLPOSIXPathStyle, true));
    plugIn = cf::CFRef<CFPlugInRef>::adopt(CFPlugInCreate(nullptr, url.get()));
    auto factory = cf::CFRef<CFUUIDRef>::adopt(CFUUIDCreateFromString(nullptr, Text(kFactoryID).get()));
    auto type =
        cf::CFRef<CFUUIDRef>::adopt(CFUUIDCreateFromString(nullptr, CFSTR(kDialogExtensionTypeIDStr)));
    auto interface =
        cf::CFRef<CFUUIDRef>::adopt(CFUUIDCreateFromString(nullptr, CFSTR(kDialogExtensionIntfIDStr)));
    if (!plugIn) return false;
    instance = static_cast<IUnknownVTbl**>(CFPlugInInstanceCreate(nullptr, factory.get(), type.get()));
    LPVOID answer = nullptr;
    if (!instance ||
        (*instance)->QueryInterface(instance, CFUUIDGetUUIDBytes(interface.get()), &answer) != S_OK)
      return false;
    // QueryInterface adds a reference of its own, separate from the one on instance, which is why
    // ~Host() releases both.
    intf = static_cast<PlugInIntf*>(answer);
    if (PMSessionCreateWithPPDFile(Text(ppdPath).get(), CFSTR("socket://192.0.2.1:9100"), nullptr,
                                   &session) != noErr)
      return false;
    CFTypeRef data = nullptr;
    PMSessionGetDataFromSession(session, CFSTR(kPMPPDReferenceStr), &data);
    // The data object holds the bytes of a ppd_file_t pointer, not the PPD's contents. The pointer
    // is borrowed: marks set through it land in the session's own PPD, and ~Host() does not close
    // it.
    if (data) std::memcpy(&ppd, CFDataGetBytePtr(static_cast<CFDataRef>(data)), sizeof ppd);
    return intf && ppd;
  }
  ~Host() {
    if (intf) {
      // Release takes the address of a header pointer, so the cast interface needs a local
      // variable to point at.
      auto* header = reinterpret_cast<PMPlugInHeaderInterface*>(intf);
      intf->vtable->plugInHeader.Release(&header);
    }
    if (instance) (*instance)->Release(instance);
    if (session) PMRelease(session);
  }
};

// One open pane: window, user pane, Prologue, Initialize; Terminate when destroyed.
struct OpenPane {
  Host& host;
  WindowRef window = nullptr;
  ControlRef pane = nullptr;
  PMPDEContext context = 0;

  explicit OpenPane(Host& h) : host(h) {
    const Rect bounds = {0, 0, 226, 470};
    CreateNewWindow(kMovableModalWindowClass, 0, &bounds, &window);
    ControlRef root = nullptr;
    GetRootControl(window, &root);
    CreateUserPaneControl(window, &kPaneBounds, 0, &pane);
    EmbedControl(pane, root);
    OSType creator = 0;
    CFStringRef kind = nullptr, title = nullptr;
    UInt32 h1 = 0, v1 = 0;
    // Prologue supplies the context that Initialize and later Terminate are called with, so it has
    // to come first.
    host.intf->vtable->Prologue(&context, &creator, &kind, &title, &h1, &v1);
    if (title) CFRelease(title);
    PMPDEFlags flags = 0;
    host.intf->vtable->Initialize(context, &flags, 0, pane, host.session);
  }
  ~OpenPane() {
    // Terminate runs while the window and the embedded pane still exist; disposing of the window
    // first would take the controls away beneath it.
    host.intf->vtable->Terminate(context, noErr);
    DisposeWindow(window);
  }
  // The first popup with two enabled items: its control and the two items.
  bool twoChoices(ControlRef* popup, int* first, int* second) {
    UInt16 count = 0;
    CountSubControls(pane, &count);
    for (UInt16 i = 1; i <= count; ++i) {
      ControlRef child = nullptr;
      GetIndexedSubControl(pane, i, &child);
      MenuRef menu = GetControlPopupMenuHandle(child);
      std::vector<int> enabled;
      // Menu items count from 1. A control without a menu collects nothing here and is passed over
      // below.
      for (int item = 1; menu && item <= CountMenuItems(menu); ++item)
        if (IsMenuItemEnabled(menu, static_cast<MenuItemIndex>(item))) enabled.push_back(item);
      if (enabled.size() < 2) continue;
      *popup = child;
      *first = GetControlValue(child);
      *second = enabled[0] == *first ? enabled[1] : enabled[0];
      return true;
    }
    return false;
  }
};

// The options the pane shows (file order, installable ones and PageRegion left out).
std::vector<ppd_option_t*> ShownOptions(ppd_file_t* ppd) {
  std::vector<ppd_option_t*> shown;
  auto consider = [&shown](ppd_option_t* o) {
    // strcmp is non-zero for every keyword other than PageRegion. A pick-one option with a single
    // choice is dropped as well, while other kinds with one choice stay.
    if (std::strcmp(o->keyword, "PageRegion") && o->num_choices > 0 &&
        !(o->ui == PPD_UI_PICKONE && o->num_choices == 1))
      shown.push_back(o);
  };
  for (int g = 0; g < ppd->num_groups; ++g) {
    if (!std::strcmp(ppd->groups[g].name, "InstallableOptions")) continue;
    for (int o = 0; o < ppd->groups[g].num_options; ++o) consider(&ppd->groups[g].options[o]);
    for (int s = 0; s < ppd->groups[g].num_subgroups; ++s)
      for (int o = 0; o < ppd->groups[g].subgroups[s].num_options; ++o)
        consider(&ppd->groups[g].subgroups[s].options[o]);
  }
  return shown;
}

// 'BareSequence()' - Try every choice not marked of every shown option: ppdMarkOption,
// read the flag; the marks are put back (untimed) by restore.
template <typename Restore>
void BareSequence(benchmark::State& state, ppd_file_t* ppd, Restore restore) {
  // The tries are collected before the first ppdMarkOption, since marking changes what ppdIsMarked
  // answers. An option with four choices, one of them marked, gives three tries. The collecting
  // itself is timed.
  std::vector<std::pair<const char*, const char*>> tries;
  for (ppd_option_t* o : ShownOptions(ppd))
    for (int i = 0; i < o->num_choices; ++i)
      if (!ppdIsMarked(ppd, o->keyword, o->choices[i].choice))
        tries.emplace_back(o->keyword, o->choices[i].choice);
  for (auto [option, choice] : tries) {
    ppdMarkOption(ppd, option, choice);
    benchmark::DoNotOptimize(ppdFindOption(ppd, option)->conflicted);
    state.PauseTiming();
    // Each try has to start from the same marks, or its conflict flag would also reflect the
    // choices tried before it.
    restore();
    state.ResumeTiming();
  }
}

// The static initialiser runs once and keeps its result, null included, so a failed load is not
// repeated. The benchmarks share this one host, and with it one session and one set of PPD marks.
Host* TheHost() {
  static Host* host = [] {
    auto* made = new Host;
    std::string path = bench::FetchArchivePPD(kLargest);
    if (path.empty() || !made->load(path)) {
      delete made;
      // The cast gives both return statements the type Host*, which the deduced return type of the
      // lambda requires.
      return static_cast<Host*>(nullptr);
    }
    return made;
  }();
  return host;
}

void BM_PaneOpen(benchmark::State& state) {
  Host* host = TheHost();
  if (!host) return state.SkipWithError("the PPD or the bundle is not available");
  // The pane is built and destroyed in each iteration, so the time covers Terminate and the
  // disposal of the window too.
  for (auto _ : state) OpenPane pane(*host);
}

void BM_BareOpen(benchmark::State& state) {
  Host* host = TheHost();
  if (!host) return state.SkipWithError("the PPD or the bundle is not available");
  // Puts the first iteration on the same marks as the later ones, which begin after a restore to
  // the defaults.
  ppdMarkDefaults(host->ppd);
  for (auto _ : state) BareSequence(state, host->ppd, [host] { ppdMarkDefaults(host->ppd); });
}

void BM_PaneChoiceChange(benchmark::State& state) {
  Host* host = TheHost();
  if (!host) return state.SkipWithError("the PPD or the bundle is not available");
  OpenPane pane(*host);
  ControlRef popup = nullptr;
  int first = 0, second = 0;
  if (!pane.twoChoices(&popup, &first, &second)) return state.SkipWithError("no popup with two choices");
  // The popup still shows first, so starting with second makes every iteration a real change of
  // value.
  bool toSecond = true;
  for (auto _ : state) {
    SetControlValue(popup, static_cast<SInt16>(toSecond ? second : first));
    // Setting the value from code is not a user action; the simulated click follows once the new
    // item is in place.
    HIViewSimulateClick(popup, kControlMenuPart, 0, nullptr);
    toSecond = !toSecond;
  }
}

void BM_BareChoiceChange(benchmark::State& state) {
  Host* host = TheHost();
  if (!host) return state.SkipWithError("the PPD or the bundle is not available");
  // The same option and choices as the pane's change.
  ControlRef popup = nullptr;
  int first = 0, second = 0;
  std::string keyword;
  std::vector<std::string> choices;
  {
    OpenPane pane(*host);
    if (!pane.twoChoices(&popup, &first, &second)) return state.SkipWithError("no popup with two choices");
    std::vector<ppd_option_t*> shown = ShownOptions(host->ppd);
    UInt16 count = 0;
    CountSubControls(pane.pane, &count);
    size_t index = 0;
    for (UInt16 i = 1; i <= count; ++i) {
      ControlRef child = nullptr;
      GetIndexedSubControl(pane.pane, i, &child);
      ControlKind kind = {};
      GetControlKind(child, &kind);
      // Leaving before the increment makes index the number of popups and checkboxes ahead of this
      // one: after a checkbox, a label and a popup it is 2, so shown[2] is the option. This needs
      // one such control per shown option, in the same order.
      if (child == popup) break;
      if (kind.kind == kControlKindPopupButton || kind.kind == kControlKindCheckBox) ++index;
    }
    keyword = shown[index]->keyword;
    // Menu items count from 1 and choices from 0, so item 3 is choices[2]; the menu has to list
    // the choices in PPD order.
    choices = {shown[index]->choices[first - 1].choice, shown[index]->choices[second - 1].choice};
  }
  ppdMarkDefaults(host->ppd);
  bool toSecond = true;
  for (auto _ : state) {
    const std::string& choice = choices[toSecond ? 1 : 0];
    ppdMarkOption(host->ppd, keyword.c_str(), choice.c_str());
    // Going back to the defaults alone would lose the choice under test, so it is marked again
    // after them.
    BareSequence(state, host->ppd, [&] {
      ppdMarkDefaults(host->ppd);
      ppdMarkOption(host->ppd, keyword.c_str(), choice.c_str());
    });
    toSecond = !toSecond;
  }
}

BENCHMARK(BM_PaneOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaneChoiceChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareChoiceChange)->Unit(benchmark::kMillisecond);

// The names have to match the registered benchmarks exactly, with the pane first and its bare
// baseline second: 3 ms against 10 ms is a ratio of 0.3.
BENCHRATIO_COMPARE("BM_PaneOpen", "BM_BareOpen",
                   "none set (the toolkit tries each choice twice while opening)");
BENCHRATIO_COMPARE("BM_PaneChoiceChange", "BM_BareChoiceChange", "at most 0.3");

}  // namespace

BENCHRATIO_MAIN();
