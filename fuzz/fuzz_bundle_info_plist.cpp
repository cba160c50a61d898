// fuzz_bundle_info_plist.cpp - arbitrary bytes as the bundle's Info.plist: the Print
// dialog loads the plug-in folder as the printing system does (identifier, executable,
// factories, types), and a pane it accepts is built, synced, summarised and closed.
// Never a crash, a leak or an object left alive.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"

namespace {

void Run(std::string_view plist) {
  fuzz::SetBundleCopyFile("Contents/Info.plist", plist);
  host::HostOptions options;
  options.pluginsDir = fuzz::PlugInsCopy();
  fuzz::RunDialog(options, "sync ticket\nsummary\nclick Repeat Print\ntype Ann\nsync ticket\nprint\n");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartProcess();
  Run(fuzz::BuiltBundleFile("Contents/Info.plist"));  // caches made once
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Run(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
