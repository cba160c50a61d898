// fuzz_pane_ppd.cpp - arbitrary bytes as the printer's PPD: the Print dialog builds the
// Job Routing pane on an offline session for it, syncs both ways, gives the Summary,
// and takes a Confidential Print through the Print check. Never a crash, a leak or an
// object left alive.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"

namespace {

const char kSession[] =
    "sync ticket\nsync pane\nsummary\nstate\n"
    "click Confidential Print\ntype Ann\nkey tab\ntype 123456\nsummary\nsync ticket\nprint\n";

void Run(std::string_view ppd) {
  if (fuzz::LibcupsLeaksOn(ppd)) return;
  host::HostOptions options;
  options.ppdPath = fuzz::WriteFile("printer.ppd", ppd);
  options.pluginsDir = fuzz::BuiltPlugInsDir();
  fuzz::RunDialog(options, kSession);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartProcess();
  Run("*PPD-Adobe: \"4.3\"\n*KorPDE2ID: \"Korvane\"\n*KVCountPIN: \"4\"\n");  // caches made once
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Run(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
