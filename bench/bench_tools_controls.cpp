// bench_tools_controls.cpp - the option lists (GetUIListFromPPD for every option) and a
// column of controls for every option, each next to its baseline, the CUPS mark
// sequence (one ppdMarkOption for every choice that the lists try), on a fixed sample of
// the openprinting archive (seed 20261231: 17 PPDs without constraints, 17 with few, 16
// with many; support/sample_archive_ppds.py) and the maker's sample PPD. The toolkit is
// called as the Printer Features pane calls it, inside one PPDOptionWalk. Prints each
// PPD's ratios, then the largest and the median. Goals: option lists at most 1.0x the
// mark sequence on every PPD and at most 0.5x in the median; the column at most 1.1x on
// every PPD.
#include <Carbon/Carbon.h>
#include <CoreFoundation/CoreFoundation.h>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BenchRatio.h"
#include "PPDControls.h"
#include "PPDMarkSnapshot.h"
#include "PPDOptionLists.h"
#include "PPDOptionWalk.h"
#include "cfref/CFRef.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

extern char** environ;

namespace {

const char kArchiveDriver[] = "/usr/lib/cups/driver/openprinting-ppds";
const char kPython[] = "/usr/bin/python3";
const char kSeed[] = "20261231";
constexpr int kSampleSize = 50;

struct SamplePPD {
  std::string path, name, kind;
};

// 'Sample()' - The archive's sample written into a private folder (removed at exit) by
// the helper script (no shell), then the maker's sample PPD.
std::vector<SamplePPD> Sample() {
  std::vector<SamplePPD> sample;
  static std::string folder;
  std::string pattern = (std::filesystem::temp_directory_path() / "ppd-sample-XXXXXX").string();
  if (mkdtemp(pattern.data())) {
    folder = pattern;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    });
    std::string script = std::string(BENCH_SUPPORT_DIR) + "/sample_archive_ppds.py";
    std::string seed = kSeed, count = std::to_string(kSampleSize);
    char* argv[] = {const_cast<char*>(kPython),
                    script.data(),
                    const_cast<char*>(kArchiveDriver),
                    folder.data(),
                    seed.data(),
                    count.data(),
                    nullptr};
    pid_t pid = 0;
    int status = 0;
    if (posix_spawn(&pid, kPython, nullptr, nullptr, argv, environ) == 0) {
      while (waitpid(pid, &status, 0) < 0) {
      }
      std::ifstream list(folder + "/names.txt");
      int n = 0;
      for (std::string line; WIFEXITED(status) && WEXITSTATUS(status) == 0 && std::getline(list, line); ++n) {
        size_t blank = line.rfind(' ');
        std::string name = line.substr(0, blank);
        sample.push_back({folder + "/" + std::to_string(n) + ".ppd", name.substr(name.find_last_of('/') + 1),
                          line.substr(blank + 1)});
      }
    }
  }
  sample.push_back({SAMPLE_PPD, "KorvaneSample.ppd", "maker"});
  return sample;
}

struct PPDCloser {
  void operator()(ppd_file_t* p) const { ppdClose(p); }
};
using PPDPtr = std::unique_ptr<ppd_file_t, PPDCloser>;

PPDPtr open_ppd(const SamplePPD& which, benchmark::State& state) {
  PPDPtr ppd(ppdOpenFile(which.path.c_str()));
  if (!ppd) {
    state.SkipWithError("PPD not readable");
    return ppd;
  }
  ppdMarkDefaults(ppd.get());
  state.SetLabel(which.name + " " + which.kind + " " + std::to_string(ppd->num_consts) + " constraints");
  return ppd;
}

std::vector<ppd_option_t*> all_options(ppd_file_t* ppd) {
  std::vector<ppd_option_t*> options;
  tools::ForEachOption(ppd, [&options](ppd_option_t* o) { options.push_back(o); });
  return options;
}

// The toolkit: a pane and a column of controls for every option.
void BM_ToolkitColumn(benchmark::State& state, const SamplePPD& which) {
  PPDPtr ppd = open_ppd(which, state);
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
    tools::PPDOptionWalk walk(ppd.get());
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
void BM_OptionLists(benchmark::State& state, const SamplePPD& which) {
  PPDPtr ppd = open_ppd(which, state);
  if (!ppd) return;
  std::vector<ppd_option_t*> options = all_options(ppd.get());
  for (auto _ : state) {
    tools::PPDOptionWalk walk(ppd.get());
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
void BM_CupsMarkSequence(benchmark::State& state, const SamplePPD& which) {
  PPDPtr ppd = open_ppd(which, state);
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

// The ratios of every PPD, then the largest and the median of each.
class SampleReporter : public benchratio::Reporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (!run.error_occurred && (run.run_type != Run::RT_Aggregate || run.aggregate_name == "median"))
        cpu_[run.run_name.str()] = run.GetAdjustedCPUTime();
    benchratio::Reporter::ReportRuns(runs);
  }
  void printSummary(const std::vector<SamplePPD>& sample) const {
    std::vector<double> lists, column;
    std::printf("%-44s %-5s %8s %8s\n", "PPD", "kind", "lists", "column");
    for (size_t i = 0; i < sample.size(); ++i) {
      auto at = [&](const char* name) {
        auto found = cpu_.find(std::string(name) + "/" + std::to_string(i));
        return found == cpu_.end() ? -1.0 : found->second;
      };
      double marks = at("BM_CupsMarkSequence"), l = at("BM_OptionLists"), c = at("BM_ToolkitColumn");
      if (marks <= 0 || l < 0 || c < 0) continue;
      lists.push_back(l / marks);
      column.push_back(c / marks);
      std::printf("%-44s %-5s %8.3f %8.3f\n", sample[i].name.c_str(), sample[i].kind.c_str(), l / marks,
                  c / marks);
    }
    if (lists.empty()) return;
    auto median = [](std::vector<double> v) {
      std::sort(v.begin(), v.end());
      return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    std::printf(
        "option lists / mark sequence: largest %.3f (goal: at most 1.0), median %.3f (goal: at most 0.5)\n",
        *std::max_element(lists.begin(), lists.end()), median(lists));
    std::printf("column / mark sequence:       largest %.3f (goal: at most 1.1), median %.3f\n",
                *std::max_element(column.begin(), column.end()), median(column));
  }

 private:
  std::map<std::string, double> cpu_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  static const std::vector<SamplePPD> sample = Sample();
  for (size_t i = 0; i < sample.size(); ++i) {
    std::string n = "/" + std::to_string(i);
    const SamplePPD& which = sample[i];
    benchmark::RegisterBenchmark(("BM_OptionLists" + n).c_str(), BM_OptionLists, which)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_ToolkitColumn" + n).c_str(), BM_ToolkitColumn, which)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_CupsMarkSequence" + n).c_str(), BM_CupsMarkSequence, which)
        ->Unit(benchmark::kMillisecond);
  }
  SampleReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.printSummary(sample);
  return 0;
}
