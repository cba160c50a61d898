// fuzz_script.cpp - arbitrary bytes as a dialog script (--script) on the sample
// printer: every command, however malformed, is carried out or refused; never a crash,
// a leak or an object left alive.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"

namespace {

void Run(std::string_view script) {
  host::HostOptions options;
  options.pluginsDir = fuzz::BuiltPlugInsDir();
  fuzz::Check(fuzz::RunDialog(options, script), "the dialog opens on the sample printer");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartProcess();
  Run("summary\npaste x\ncancel\n");  // caches made once
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Run(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
