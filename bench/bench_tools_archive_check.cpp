// bench_tools_archive_check.cpp - the option lists' conflict marks against CUPS itself
// on every PPD of the installed openprinting archive with at least 50 constraints: for
// every choice of every option, the mark of GetUIListFromPPD equals the option's flag
// once CUPS has marked the choice. Twice per PPD: on the default marks, and on the
// defaults with a few other choices marked (seeded, so a failure can be repeated). The
// PPD's marks must be as before after each list. Prints the mismatches, the totals and
// the time of the lists over the time of CUPS's own marking (the baseline); exits 1 on
// any mismatch. Takes a few minutes: a check, not a test.
//
//   bench_tools_archive_check [--limit N] [--show N] [--jobs N]
//
// --jobs N (default 4) splits the PPDs between N worker processes; the times are summed
// over the workers.
#include <CoreFoundation/CoreFoundation.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "PPDMarkSnapshot.h"
#include "PPDOptionLists.h"
#include "cfref/CFRef.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

extern char** environ;

namespace {

const char kArchiveDriver[] = "/usr/lib/cups/driver/openprinting-ppds";
const char kPython[] = "/usr/bin/python3";
constexpr int kMinConstraints = 50;

using Clock = std::chrono::steady_clock;

// 'Extract()' - The archive's PPDs with enough constraint lines, written into folder by
// the helper script (no shell); their archive names, in file order.
std::vector<std::string> Extract(const std::string& folder) {
  std::string script = std::string(BENCH_SUPPORT_DIR) + "/extract_archive_ppds.py";
  std::string minimum = std::to_string(kMinConstraints);
  char* argv[] = {const_cast<char*>(kPython),        script.data(),  const_cast<char*>(kArchiveDriver),
                  const_cast<char*>(folder.c_str()), minimum.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, kPython, nullptr, nullptr, argv, environ) != 0) return {};
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  std::vector<std::string> names;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return names;
  std::ifstream list(folder + "/names.txt");
  for (std::string line; std::getline(list, line);) names.push_back(line);
  return names;
}

std::vector<ppd_option_t*> Options(ppd_file_t* ppd) {
  std::vector<ppd_option_t*> options;
  tools::ForEachOption(ppd, [&options](ppd_option_t* o) { options.push_back(o); });
  return options;
}

// Every choice's marked flag and every option's conflict flag.
std::vector<char> Marks(ppd_file_t* ppd) {
  std::vector<char> marks;
  for (ppd_option_t* o : Options(ppd)) {
    marks.push_back(static_cast<char>(o->conflicted));
    for (int i = 0; i < o->num_choices; ++i) marks.push_back(static_cast<char>(o->choices[i].marked));
  }
  return marks;
}

// A few choices marked after the defaults: option and choice positions.
using Preset = std::vector<std::pair<size_t, int>>;

void Apply(ppd_file_t* ppd, const std::vector<ppd_option_t*>& options, const Preset& preset) {
  ppdMarkDefaults(ppd);
  for (auto [o, c] : preset) ppdMarkOption(ppd, options[o]->keyword, options[o]->choices[c].choice);
}

struct Totals {
  long long ppds = 0, choices = 0, mismatches = 0, marksChanged = 0, shown = 0;
  double oursSeconds = 0, cupsSeconds = 0;
};

// 'Check()' - One PPD on one preset of marks.
void Check(const std::string& name, ppd_file_t* ppd, ppd_file_t* oracle, const Preset& preset, Totals& totals,
           long long show) {
  std::vector<ppd_option_t*> options = Options(ppd), oracleOptions = Options(oracle);
  Apply(ppd, options, preset);

  // CUPS: mark each choice on the preset's marks and read the option's flag.
  std::vector<char> expected;
  auto start = Clock::now();
  for (ppd_option_t* o : oracleOptions)
    for (int i = 0; i < o->num_choices; ++i) {
      Apply(oracle, oracleOptions, preset);
      ppdMarkOption(oracle, o->keyword, o->choices[i].choice);
      // A PageRegion term is tested against the page size marked: CUPS flags only
      // PageRegion, and the toolkit counts that flag for PageSize too.
      bool conflicted = o->conflicted != 0;
      if (!conflicted && !std::strcmp(o->keyword, "PageSize"))
        if (ppd_option_t* region = ppdFindOption(oracle, "PageRegion")) conflicted = region->conflicted != 0;
      expected.push_back(static_cast<char>(conflicted));
    }
  totals.cupsSeconds += std::chrono::duration<double>(Clock::now() - start).count();

  // The lists.
  const std::vector<char> before = Marks(ppd);
  std::vector<char> listed;
  start = Clock::now();
  for (ppd_option_t* o : options) {
    auto list = cf::CFRef<CFMutableArrayRef>::adopt(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
    cf::CFRef<CFNumberRef> def;
    GetUIListFromPPD(ppd, o->keyword, list.get(), o, def.initializeInto());
    for (CFIndex i = 0; i < CFArrayGetCount(list.get()); ++i) {
      auto entry = static_cast<CFArrayRef>(CFArrayGetValueAtIndex(list.get(), i));
      auto flag = static_cast<CFStringRef>(CFArrayGetValueAtIndex(entry, 3));
      listed.push_back(
          static_cast<char>(CFStringCompare(flag, CFSTR("ConflictTrue"), 0) == kCFCompareEqualTo));
    }
  }
  totals.oursSeconds += std::chrono::duration<double>(Clock::now() - start).count();
  if (Marks(ppd) != before) {
    ++totals.marksChanged;
    std::printf("MARKS CHANGED %s\n", name.c_str());
  }

  size_t k = 0;
  for (ppd_option_t* o : options)
    for (int i = 0; i < o->num_choices; ++i, ++k) {
      ++totals.choices;
      if (k < listed.size() && listed[k] == expected[k]) continue;
      ++totals.mismatches;
      if (totals.shown++ < show)
        std::printf("MISMATCH %s %s %s (preset of %zu): CUPS %d, list %d\n", name.c_str(), o->keyword,
                    o->choices[i].choice, preset.size(), expected[k], k < listed.size() ? listed[k] : -1);
    }
}

// 'CheckFile()' - PPD number n of the folder, on the defaults and on a seeded preset.
void CheckFile(const std::string& folder, const std::vector<std::string>& names, size_t n, Totals& totals,
               long long show) {
  std::string path = folder + "/" + std::to_string(n) + ".ppd";
  ppd_file_t* ppd = ppdOpenFile(path.c_str());
  ppd_file_t* oracle = ppdOpenFile(path.c_str());
  if (ppd && oracle && ppd->num_consts >= kMinConstraints) {
    ++totals.ppds;
    std::vector<ppd_option_t*> options = Options(ppd);
    Preset preset;
    std::mt19937 random(static_cast<unsigned>(n));
    for (int r = 0; r < 6 && !options.empty(); ++r) {
      size_t o = random() % options.size();
      if (options[o]->num_choices > 0)
        preset.emplace_back(o, static_cast<int>(random() % options[o]->num_choices));
    }
    Check(names[n], ppd, oracle, {}, totals, show);
    Check(names[n], ppd, oracle, preset, totals, show);
  }
  if (ppd) ppdClose(ppd);
  if (oracle) ppdClose(oracle);
}

}  // namespace

int main(int argc, char** argv) {
  long long limit = -1, show = 20, jobs = 4;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--limit")) limit = std::atoll(argv[i + 1]);
    if (!std::strcmp(argv[i], "--show")) show = std::atoll(argv[i + 1]);
    if (!std::strcmp(argv[i], "--jobs")) jobs = std::max(1LL, std::atoll(argv[i + 1]));
  }
  if (access(kArchiveDriver, X_OK) != 0 || access(kPython, X_OK) != 0) {
    std::printf("skipped: needs %s and %s (package openprinting-ppds)\n", kArchiveDriver, kPython);
    return 0;
  }
  std::string folder = (std::filesystem::temp_directory_path() / "archive-check-XXXXXX").string();
  if (!mkdtemp(folder.data())) return 2;
  std::vector<std::string> names = Extract(folder);
  if (names.empty()) {
    std::printf("the archive gave no PPDs\n");
    std::filesystem::remove_all(folder);
    return 2;
  }

  // Worker w takes every jobs-th PPD from w on and sends its totals back through a pipe.
  Totals totals;
  std::vector<std::pair<pid_t, int>> workers;
  for (long long w = 0; w < jobs; ++w) {
    int fds[2];
    if (pipe(fds) != 0) return 2;
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) {
      close(fds[0]);
      Totals mine;
      for (size_t n = static_cast<size_t>(w);
           n < names.size() && (limit < 0 || static_cast<long long>(n) < limit);
           n += static_cast<size_t>(jobs))
        CheckFile(folder, names, n, mine, show);
      std::fflush(stdout);
      ssize_t ignored = write(fds[1], &mine, sizeof mine);
      (void)ignored;
      _exit(0);
    }
    close(fds[1]);
    workers.emplace_back(pid, fds[0]);
  }
  for (auto [pid, fd] : workers) {
    Totals part;
    if (read(fd, &part, sizeof part) == static_cast<ssize_t>(sizeof part)) {
      totals.ppds += part.ppds;
      totals.choices += part.choices;
      totals.mismatches += part.mismatches;
      totals.marksChanged += part.marksChanged;
      totals.oursSeconds += part.oursSeconds;
      totals.cupsSeconds += part.cupsSeconds;
    } else {
      ++totals.mismatches;  // a worker that died checked nothing: fail
      std::printf("a worker ended without its totals\n");
    }
    close(fd);
    while (waitpid(pid, nullptr, 0) < 0) {
    }
  }
  std::filesystem::remove_all(folder);

  std::printf("%lld PPDs with at least %d constraints, %lld choices listed on two sets of marks\n",
              totals.ppds, kMinConstraints, totals.choices);
  std::printf("mismatches: %lld, PPDs whose marks a list changed: %lld\n", totals.mismatches,
              totals.marksChanged);
  std::printf(
      "lists %.1f s, CUPS marking every choice %.1f s: ratio %.3f (wall time summed over the workers)\n",
      totals.oursSeconds, totals.cupsSeconds, totals.oursSeconds / totals.cupsSeconds);
  return totals.mismatches == 0 && totals.marksChanged == 0 ? 0 : 1;
}
