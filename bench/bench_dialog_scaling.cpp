// bench_dialog_scaling.cpp - the Print dialog with both panes on synthetic PPDs of 10 to
// 20,000 options (the sample printer's PPD and that many more pick-one options, every
// pair of them tied by two constraints), next to the bare libcups sequence on the same
// file: ppdOpenFile, ppdMarkDefaults, ppdConflicts. Measured: opening the dialog (the
// session on the PPD, every pane's Prologue and Initialize), one Tab and one popup
// choice on the Printer Features pane in script mode (the dialog's calls alone), and
// one Tab in the terminal (the key and the frame drawn, into a terminal on /dev/null).
// A process loads the bundles once: the benchmark holds them for the whole run, as the
// platform keeps them while the dialog's process holds them, so an opening pays for
// everything the panes do but not for reading and linking their executables again.
// The Job Routing pane runs the CUPS status tool once per opening: its CPU time is in the
// column "tool ms", not in the dialog's (the ratio is this process's CPU time alone).
// Ends with the table of sizes: the dialog's opening over the bare sequence (goal: at
// most 2x at every size) and each key's CPU time (goal: at most 0.1 ms at 3,000).
#include <benchmark/benchmark.h>
#include <curses.h>
#include <dirent.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "BenchRatio.h"
#include "CFText.h"
#include "HostOptions.h"
#include "PrintDialog.h"
#include "TerminalUI.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>

namespace {

const int kSizes[] = {10, 100, 1000, 3000, 20000};

class QuietPresenter : public host::DialogPresenter {
 public:
  void beep() override {}
  void alert(const std::string&, const std::string&) override {}
};

// 'SyntheticPPD()' - The sample printer's PPD with options more pick-one options of
// three choices; options 2k and 2k+1 cannot both be C. Written once per size.
const std::string& SyntheticPPD(int options) {
  static std::map<int, std::string> paths;
  static std::string folder;
  auto found = paths.find(options);
  if (found != paths.end()) return found->second;
  if (folder.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "ppd-scaling-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    folder = pattern;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    });
  }
  std::ifstream sample(SAMPLE_PPD);
  std::stringstream text;
  text << sample.rdbuf();
  std::string ppd = text.str();
  std::string extra = "*OpenGroup: Extra/Extra Options\n";
  std::string constraints;
  char line[256];
  for (int i = 0; i < options; ++i) {
    std::snprintf(line, sizeof line,
                  "*OpenUI *KVX%05d/Option %05d: PickOne\n*DefaultKVX%05d: A\n"
                  "*KVX%05d A/Choice A: \"\"\n*KVX%05d B/Choice B: \"\"\n*KVX%05d C/Choice C: \"\"\n"
                  "*CloseUI: *KVX%05d\n",
                  i, i, i, i, i, i, i);
    extra += line;
    if (i % 2 == 1) {
      std::snprintf(line, sizeof line,
                    "*UIConstraints: *KVX%05d C *KVX%05d C\n*UIConstraints: *KVX%05d C *KVX%05d C\n", i - 1,
                    i, i, i - 1);
      constraints += line;
    }
  }
  extra += "*CloseGroup: Extra\n";
  size_t at = ppd.find("*DefaultFont:");
  ppd.insert(at == std::string::npos ? ppd.size() : at, extra + constraints);
  std::string path = folder + "/synthetic-" + std::to_string(options) + ".ppd";
  std::ofstream(path) << ppd;
  return paths[options] = path;
}

// A dialog open on a synthetic PPD, its Printer Features pane on view.
struct OpenDialog {
  host::HostOptions options;
  host::DialogSession session;
  QuietPresenter presenter;
  std::unique_ptr<host::PrintDialog> dialog;

  bool open(int size, bool features) {
    options.pluginsDir = PLUGIN_DIR;
    options.ppdPath = SyntheticPPD(size);
    std::string error;
    if (!session.open(options, error)) return false;
    dialog = std::make_unique<host::PrintDialog>(options, session, presenter);
    if (!dialog->open(error) || !dialog->hasShownPane()) return false;
    if (features && !dialog->selectTab("Printer Features").empty()) return false;
    dialog->showPane(true);
    // The first look at the pane's controls is part of opening it, not of a key.
    benchmark::DoNotOptimize(dialog->controls().options.size());
    return true;
  }
  ~OpenDialog() {
    if (dialog) dialog->close(noErr);
  }
};

// The bundles of the plug-ins folder, loaded once and held for the process's life.
void HoldBundles() {
  static std::vector<CFBundleRef>* held = [] {
    auto* bundles = new std::vector<CFBundleRef>();
    if (DIR* folder = opendir(PLUGIN_DIR)) {
      while (dirent* entry = readdir(folder)) {
        std::string name = entry->d_name;
        if (!name.ends_with(".plugin")) continue;
        auto path = host::FromUtf8(std::string(PLUGIN_DIR) + "/" + name);
        auto url = cf::CFRef<CFURLRef>::adopt(
            CFURLCreateWithFileSystemPath(kCFAllocatorDefault, path.get(), kCFURLPOSIXPathStyle, true));
        if (CFBundleRef bundle = url ? CFBundleCreate(kCFAllocatorDefault, url.get()) : nullptr) {
          CFBundleLoadExecutable(bundle);
          bundles->push_back(bundle);
        }
      }
      closedir(folder);
    }
    return bundles;
  }();
  benchmark::DoNotOptimize(held);
}

// The CPU time of this process's ended children, in seconds.
double ChildrenCPU() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_BareSequence(benchmark::State& state) {
  const std::string& path = SyntheticPPD(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ppd_file_t* ppd = ppdOpenFile(path.c_str());
    ppdMarkDefaults(ppd);
    benchmark::DoNotOptimize(ppdConflicts(ppd));
    ppdClose(ppd);
  }
}

void BM_DialogOpen(benchmark::State& state) {
  HoldBundles();
  double childrenBefore = ChildrenCPU();
  for (auto _ : state) {
    OpenDialog open;
    if (!open.open(static_cast<int>(state.range(0)), false)) return state.SkipWithError("no dialog");
  }
  state.counters["tool_ms"] = benchmark::Counter((ChildrenCPU() - childrenBefore) * 1e3 / state.iterations());
}

void BM_ScriptTab(benchmark::State& state) {
  OpenDialog open;
  if (!open.open(static_cast<int>(state.range(0)), true)) return state.SkipWithError("no dialog");
  for (auto _ : state) benchmark::DoNotOptimize(open.dialog->key(9));
}

void BM_ScriptChoice(benchmark::State& state) {
  OpenDialog open;
  if (!open.open(static_cast<int>(state.range(0)), true)) return state.SkipWithError("no dialog");
  bool toB = true;
  for (auto _ : state) {
    std::string problem = open.dialog->select(toB ? "Option 00001 Choice B" : "Option 00001 Choice A");
    if (!problem.empty()) return state.SkipWithError(problem.c_str());
    toB = !toB;
  }
}

void BM_TerminalTab(benchmark::State& state) {
  OpenDialog open;
  if (!open.open(static_cast<int>(state.range(0)), true)) return state.SkipWithError("no dialog");
  FILE* sink = std::fopen("/dev/null", "w+");
  SCREEN* screen = newterm("xterm", sink, sink);
  if (!screen) return state.SkipWithError("no terminal");
  resizeterm(24, 80);
  {
    host::TerminalUI ui(*open.dialog, open.session);
    ui.draw();
    for (auto _ : state) {
      open.dialog->key(9);
      ui.draw();
    }
  }
  endwin();
  delscreen(screen);
  std::fclose(sink);
}

BENCHMARK(BM_BareSequence)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DialogOpen)->Arg(10)->Arg(100)->Arg(1000)->Arg(3000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptTab)->Arg(10)->Arg(100)->Arg(1000)->Arg(3000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScriptChoice)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(20000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TerminalTab)->Arg(10)->Arg(100)->Arg(1000)->Arg(3000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// The table of sizes, after the run.
class TableReporter : public benchratio::Reporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (!run.error_occurred && (run.run_type != Run::RT_Aggregate || run.aggregate_name == "median")) {
        cpu_[run.run_name.str()] = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        auto tool = run.counters.find("tool_ms");
        if (tool != run.counters.end()) tool_[run.run_name.str()] = tool->second.value;
      }
    benchratio::Reporter::ReportRuns(runs);
  }
  void printTable() const {
    std::printf("%8s %12s %12s %7s %9s %11s %11s %11s\n", "options", "bare ms", "dialog ms", "ratio",
                "tool ms", "tab ms", "choice ms", "term tab ms");
    for (int size : kSizes) {
      auto at = [&](const char* name) {
        auto found = cpu_.find(std::string(name) + "/" + std::to_string(size));
        return found == cpu_.end() ? -1.0 : found->second * 1e3;
      };
      double bare = at("BM_BareSequence"), dialog = at("BM_DialogOpen");
      auto tool = tool_.find("BM_DialogOpen/" + std::to_string(size));
      std::printf("%8d %12.3f %12.3f %7.2f %9.3f %11.4f %11.4f %11.4f\n", size, bare, dialog,
                  bare > 0 && dialog > 0 ? dialog / bare : -1.0, tool == tool_.end() ? -1.0 : tool->second,
                  at("BM_ScriptTab"), at("BM_ScriptChoice"), at("BM_TerminalTab"));
    }
    std::printf(
        "dialog ms: this process's CPU time per opening, the bundles loaded once beforehand;\n"
        "tool ms: the CPU time of the status tool that each opening runs (not in the ratio)\n");
    std::printf("goals: ratio at most 2 at every size; each key at most 0.1 ms at 3,000 options\n");
  }

 private:
  std::map<std::string, double> cpu_;
  std::map<std::string, double> tool_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.printTable();
  return 0;
}
