// fuzz_bundle_templates.cpp - arbitrary bytes as the bundle's control templates
// (JobRouting.rsrc): the pane is built from them or refused, then driven through every
// routing choice, the fields, the Print check, Sync and Summary. Never a crash, a leak
// or an object left alive.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"

namespace {

const char kSession[] =
    "state\nclick Confidential Print\ntype Ann\nkey tab\ntype 12\nprint\nclick Repeat Print\n"
    "click Reserve Print\nclick Verify Print\nclick Printer\nsync ticket\nsync pane\nsummary\nstate\nprint\n";

void Run(std::string_view templates) {
  fuzz::SetBundleCopyFile("Contents/Resources/JobRouting.rsrc", templates);
  host::HostOptions options;
  options.pluginsDir = fuzz::PlugInsCopy();
  fuzz::RunDialog(options, kSession);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartProcess();
  Run(fuzz::BuiltBundleFile("Contents/Resources/JobRouting.rsrc"));  // caches made once
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Run(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
