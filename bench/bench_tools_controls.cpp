// bench_tools_controls.cpp - the option lists (GetUIListFromPPD for every option) and a
// column of controls for every option of the three largest PPDs of the openprinting
// archive by choices times constraints, each next to its baseline: the CUPS mark
// sequence, one ppdMarkOption for every choice that the lists try. Ratios printed at the
// end; goals: option lists at most 0.3x the mark sequence, the column at most 1.1x.
#include <Carbon/Carbon.h>
#include <CoreFoundation/CoreFoundation.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "ArchivePPD.h"
#include "BenchRatio.h"
#include "PPDControls.h"
#include "PPDMarkSnapshot.h"
#include "PPDOptionLists.h"
#include "cfref/CFRef.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

// Choices times constraints: 755 x 9,286, 696 x 8,446 and 687 x 8,376 (the next one,
// a Ricoh, has 802 x 7,007).
const char* const kLargest[] = {
    "openprinting-ppds:0/ppd/openprinting/Canon/cnprc650x1g.ppd",
    "openprinting-ppds:0/ppd/openprinting/Canon/cnprc750x1g.ppd",
    "openprinting-ppds:0/ppd/openprinting/Canon/cnprc700x1g.ppd",
};

struct PPDCloser {
  void operator()(ppd_file_t* p) const { ppdClose(p); }
};
using PPDPtr = std::unique_ptr<ppd_file_t, PPDCloser>;

PPDPtr open_ppd(int which, benchmark::State& state) {
  std::string path = bench::FetchArchivePPD(kLargest[which]);
  PPDPtr ppd(path.empty() ? nullptr : ppdOpenFile(path.c_str()));
  if (!ppd) {
    state.SkipWithError("PPD not available (openprinting-ppds missing?)");
    return ppd;
  }
  ppdMarkDefaults(ppd.get());
  state.SetLabel(std::string(kLargest[which]).substr(std::string(kLargest[which]).find_last_of('/') + 1) +
                 " " + std::to_string(ppd->num_consts) + " constraints");
  return ppd;
}

std::vector<ppd_option_t*> all_options(ppd_file_t* ppd) {
  std::vector<ppd_option_t*> options;
  tools::ForEachOption(ppd, [&options](ppd_option_t* o) { options.push_back(o); });
  return options;
}

// The toolkit: a pane and a column of controls for every option.
void BM_ToolkitColumn(benchmark::State& state) {
  PPDPtr ppd = open_ppd(static_cast<int>(state.range(0)), state);
  if (!ppd) return;
  std::vector<ppd_option_t*> options = all_options(ppd.get());
  std::vector<cf::CFRef<CFStringRef>> keys;
  for (ppd_option_t* o : options)
    keys.push_back(
        cf::CFRef<CFStringRef>::adopt(CFStringCreateWithCString(nullptr, o->keyword, kCFStringEncodingUTF8)));
  SInt16 one = 1;
  cf::CFRef<CFNumberRef> def =
      cf::CFRef<CFNumberRef>::adopt(CFNumberCreate(nullptr, kCFNumberSInt16Type, &one));

  for (auto _ : state) {
    Rect content = {0, 0, 600, 800};
    Rect paneBounds = {0, 0, 600, 400};
    WindowRef window = nullptr;
    ControlRef pane = nullptr, root = nullptr;
    CreateNewWindow(kDocumentWindowClass, 0, &content, &window);
    CreateUserPaneControl(window, &paneBounds, 0, &pane);
    GetRootControl(window, &root);
    EmbedControl(pane, root);
    Rect rect = {};
    PositionControl(pane, &rect);
    SInt16 last = kPPDLastControlNone;
    for (size_t k = 0; k < options.size(); ++k) {
      KeySetInfo record = {};
      KeySetInfoSetStringRef(&record, keys[k].get());
      KeySetInfoSetDefaultRef(&record, def.get());
      benchmark::DoNotOptimize(CreateControlFromContext(ppd.get(), &rect, nullptr, &last, pane, &record,
                                                        static_cast<SInt32>(1000 + 2 * k)));
      KeySetInfoClear(&record);
    }
    DisposeWindow(window);
  }
}

// The option lists: one key info list for every option, conflict marks included.
void BM_OptionLists(benchmark::State& state) {
  PPDPtr ppd = open_ppd(static_cast<int>(state.range(0)), state);
  if (!ppd) return;
  std::vector<ppd_option_t*> options = all_options(ppd.get());
  for (auto _ : state) {
    for (ppd_option_t* o : options) {
      auto list =
          cf::CFRef<CFMutableArrayRef>::adopt(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
      cf::CFRef<CFNumberRef> def;
      GetUIListFromPPD(ppd.get(), o->keyword, list.get(), o, def.initializeInto());
      benchmark::DoNotOptimize(CFArrayGetCount(list.get()));
    }
  }
}

// CUPS alone: the ppdMarkOption calls the column makes (one per choice not marked),
// from the same default marks.
void BM_CupsMarkSequence(benchmark::State& state) {
  PPDPtr ppd = open_ppd(static_cast<int>(state.range(0)), state);
  if (!ppd) return;
  std::vector<std::pair<const char*, const char*>> sequence;
  for (ppd_option_t* o : all_options(ppd.get())) {
    if (o->num_choices == 0 || (o->ui == PPD_UI_PICKONE && o->num_choices == 1) || o->ui == PPD_UI_BOOLEAN)
      continue;
    for (int i = 0; i < o->num_choices; ++i)
      if (!ppdIsMarked(ppd.get(), o->keyword, o->choices[i].choice))
        sequence.emplace_back(o->keyword, o->choices[i].choice);
  }
  for (auto _ : state) {
    for (auto [option, choice] : sequence) {
      ppdMarkOption(ppd.get(), option, choice);
      benchmark::DoNotOptimize(ppdFindOption(ppd.get(), option)->conflicted);
      // Put the default back as the column does, outside the measured CUPS work.
      state.PauseTiming();
      ppdMarkDefaults(ppd.get());
      state.ResumeTiming();
    }
  }
  state.counters["marks"] = static_cast<double>(sequence.size());
}

BENCHMARK(BM_OptionLists)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToolkitColumn)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CupsMarkSequence)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

BENCHRATIO_COMPARE("BM_OptionLists/0", "BM_CupsMarkSequence/0", "at most 0.3");
BENCHRATIO_COMPARE("BM_OptionLists/1", "BM_CupsMarkSequence/1", "at most 0.3");
BENCHRATIO_COMPARE("BM_OptionLists/2", "BM_CupsMarkSequence/2", "at most 0.3");
BENCHRATIO_COMPARE("BM_ToolkitColumn/0", "BM_CupsMarkSequence/0", "at most 1.1");
BENCHRATIO_COMPARE("BM_ToolkitColumn/1", "BM_CupsMarkSequence/1", "at most 1.1");
BENCHRATIO_COMPARE("BM_ToolkitColumn/2", "BM_CupsMarkSequence/2", "at most 1.1");

}  // namespace

BENCHRATIO_MAIN();
