// fuzz_preset.cpp - arbitrary bytes as a preset (--preset): it is refused with a reason
// or loaded; a loaded preset saves and loads back to the same entries, and the pane is
// built, synced and printed from it. Never a crash, a leak or an object left alive.
#include <PrintCore/PMCore.h>

#include <cstdint>
#include <string>

#include "CFText.h"
#include "DialogSession.h"
#include "FuzzSupport.h"
#include "Presets.h"

namespace {

const char* const kPresetKeys[] = {"PrintTo", "JRUSERNAME"};

// 'Entries()' - The preset's entries of the session's ticket ("<none>" when absent).
std::string Entries(const host::DialogSession& session) {
  std::string text;
  for (const char* key : kPresetKeys) {
    CFStringRef value = nullptr;
    auto keyString = host::FromUtf8(key);
    bool found =
        PMTicketGetCFString(session.settingsTicket(), 0, 0, keyString.get(), &value) == noErr && value;
    text += std::string(key) + "=" + (found ? host::ToUtf8(value) : "<none>") + "\n";
  }
  return text;
}

void RoundTrip(const std::string& path, const host::HostOptions& options) {
  host::DialogSession first, second;
  std::string error;
  fuzz::Check(first.open(options, error) && second.open(options, error), "sessions on the sample printer");
  if (!host::LoadPreset(path, first.settingsTicket(), error)) {
    fuzz::Check(!error.empty(), "a refused preset says why");
    return;
  }
  std::string saved = fuzz::WorkDir() + "/saved.plist";
  fuzz::Check(host::SavePreset(saved, first.settingsTicket(), error), "a loaded preset can be saved");
  fuzz::Check(host::LoadPreset(saved, second.settingsTicket(), error), "a saved preset loads");
  fuzz::Check(Entries(first) == Entries(second), "a saved preset loads back to the same entries");
}

void Run(std::string_view preset) {
  host::HostOptions options;
  options.pluginsDir = fuzz::BuiltPlugInsDir();
  std::string path = fuzz::WriteFile("preset.plist", preset);
  fuzz::LiveCounts counts;
  RoundTrip(path, options);
  counts.check();
  options.presetPath = path;
  fuzz::RunDialog(options, "sync pane\nsummary\nstate\nsync ticket\nprint\n");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartProcess();
  Run("<plist version=\"1.0\"><dict><key>PrintTo</key><string>JRConf</string></dict></plist>");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Run(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
