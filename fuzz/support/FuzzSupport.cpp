// FuzzSupport.cpp - the fuzz programs' shared work folder, bundle and dialog.
#include "FuzzSupport.h"

#include <HostServices.h>
#include <PlatformTesting.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "DialogSession.h"
#include "PrintDialog.h"
#include "ScriptRunner.h"

namespace fuzz {

namespace fs = std::filesystem;

namespace {

const char kBundleName[] = "JobRouting.plugin";
const char kExecutable[] = "Contents/Linux/JobRouting.so";

}  // namespace

// An ordinary function, not an assert, so its condition is evaluated in every build; callers rely
// on this and put calls with effects, such as mkdtemp and dlopen, inside it.
void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

const std::string& WorkDir() {
  static const std::string path = [] {
    std::string pattern = (fs::temp_directory_path() / "jobrouting-fuzz-XXXXXX").string();
    // mkdtemp replaces the X's in pattern itself, so pattern holds the real path afterwards.
    Check(::mkdtemp(pattern.data()) != nullptr, "a work folder can be made");
    // The exit handler can capture nothing, so it needs a static. This one is built before the
    // handler is registered and is therefore still alive when the handler runs.
    static std::string folder = pattern;
    std::atexit([] {
      std::error_code ignored;
      // The error_code form keeps a failed removal from throwing during exit. std::abort runs no
      // exit handlers, so the folder stays behind after a failed check.
      fs::remove_all(folder, ignored);
    });
    return pattern;
  }();
  return path;
}

std::string WriteFile(const std::string& name, std::string_view bytes) {
  fs::path path = fs::path(WorkDir()) / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing first flushes the buffer, so a write that fails only at that point is also seen by the
  // check.
  out.close();
  Check(static_cast<bool>(out), "an input can be written to the work folder");
  return path.string();
}

bool LibcupsLeaksOn(std::string_view text) {
  // libcups skips every Ctrl-Z (0x1a) byte wherever it stands, so the lines are read
  // as it reads them: without those bytes.
  std::string ppd(text);
  ppd.erase(std::remove(ppd.begin(), ppd.end(), '\x1a'), ppd.end());
  for (std::string_view keyword : {"*LanguageEncoding", "*NickName"}) {
    // Counted per keyword: one line of each is accepted, and two *NickName lines are not.
    int lines = 0;
    for (size_t at = ppd.find(keyword); at != std::string::npos; at = ppd.find(keyword, at + 1)) {
      size_t end = at + keyword.size();
      // A space or tab before the keyword also counts as a start, so a mention in the middle of a
      // line can cause an input to be skipped.
      bool starts =
          at == 0 || ppd[at - 1] == '\n' || ppd[at - 1] == '\r' || ppd[at - 1] == ' ' || ppd[at - 1] == '\t';
      // The keyword must end here: "*NickNames:" is not counted, while "*NickName:" and a keyword
      // at the very end of the text are.
      bool whole =
          end == ppd.size() || std::string_view(" \t\v\f:/").find(ppd[end]) != std::string_view::npos;
      if (starts && whole && ++lines > 1) return true;
    }
  }
  return false;
}

const std::string& BuiltPlugInsDir() {
  // FUZZ_PLUGIN_DIR is a macro that must be defined when this is compiled.
  static const std::string dir = FUZZ_PLUGIN_DIR;
  return dir;
}

const std::string& PlugInsCopy() {
  static const std::string dir = [] {
    fs::path plugIns = fs::path(WorkDir()) / "plugins";
    fs::path copy = plugIns / kBundleName;
    fs::create_directories(copy);
    fs::copy(fs::path(BuiltPlugInsDir()) / kBundleName, copy,
             fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    // The executable is the built one, so that the process loads it only once.
    fs::path executable = copy / kExecutable;
    // create_symlink fails on a path that exists, so the copied executable has to go first.
    fs::remove(executable);
    fs::create_symlink(fs::path(BuiltPlugInsDir()) / kBundleName / kExecutable, executable);
    return plugIns.string();
  }();
  return dir;
}

const std::string& BundleCopyDir() {
  // Calling PlugInsCopy makes the copy on first use, so the returned folder already exists.
  static const std::string dir = (fs::path(PlugInsCopy()) / kBundleName).string();
  return dir;
}

std::string BuiltBundleFile(const std::string& relative) {
  std::ifstream in(fs::path(BuiltPlugInsDir()) / kBundleName / relative, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // Tests the input stream: a file that cannot be opened aborts, while an empty one gives "".
  Check(static_cast<bool>(in), "the built bundle's file can be read");
  return bytes.str();
}

void SetBundleCopyFile(const std::string& relative, std::string_view bytes) {
  // Entries are never removed, so each call writes back all the other files replaced so far. After
  // replacing A and then B, A is as built and only B differs.
  static std::map<std::string, std::string> replaced;  // relative path -> built bytes
  auto write = [](const std::string& path, std::string_view text) {
    std::ofstream out(fs::path(BundleCopyDir()) / path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    Check(static_cast<bool>(out), "the bundle copy can be written");
  };
  for (const auto& [path, built] : replaced)
    if (path != relative) write(path, built);
  // The bytes come from the build, not from the copy, and are read only the first time a path is
  // replaced.
  if (!replaced.count(relative)) replaced.emplace(relative, BuiltBundleFile(relative));
  write(relative, bytes);
}

void StartProcess() {
  static bool started = false;
  if (started) return;
  started = true;
  // Points libcups at a socket path in the private work folder, overriding any value inherited
  // from the environment.
  setenv("CUPS_SERVER", (WorkDir() + "/no-server.sock").c_str(), 1);
  // Every bundle of the plug-in folder (the Job Routing pane, the Printer Features pane).
  int held = 0;
  for (const fs::directory_entry& bundle : fs::directory_iterator(BuiltPlugInsDir())) {
    if (bundle.path().extension() != ".plugin" || !fs::is_directory(bundle.path() / "Contents/Linux"))
      continue;
    for (const fs::directory_entry& executable : fs::directory_iterator(bundle.path() / "Contents/Linux")) {
      if (executable.path().extension() != ".so") continue;
      // The handle is dropped without a dlclose, which is what keeps the library loaded. RTLD_NOW
      // makes an unresolved function show up here and not in the middle of an input.
      Check(dlopen(executable.path().c_str(), RTLD_NOW | RTLD_LOCAL) != nullptr,
            "a built bundle's executable loads");
      ++held;
    }
  }
  Check(held > 0, "the plug-in folder holds a built bundle");
}

// Whatever is alive at construction becomes the baseline, so build this before the work to be
// measured.
LiveCounts::LiveCounts()
    : objects_(PTGetLiveObjectCount()),
      toolbox_(PTGetLiveToolboxObjectCount()),
      resourceFiles_(PTGetOpenResourceFileCount()) {}

void LiveCounts::check() const {
  Check(PTGetLiveObjectCount() == objects_, "CF objects are all released");
  Check(PTGetLiveToolboxObjectCount() == toolbox_, "toolbox objects are all disposed of");
  Check(PTGetOpenResourceFileCount() == resourceFiles_, "resource maps are all closed");
}

bool RunDialog(const host::HostOptions& options, std::string_view script) {
  std::ostringstream events;
  std::istringstream in{std::string(script)};
  // Taken before the session exists, so everything the session and dialog make is measured.
  LiveCounts counts;
  bool opened = false;
  {
    host::DialogSession session;
    std::string error;
    // This return skips the resets and the count check below; only a session that opened is
    // measured.
    if (!session.open(options, error)) return false;
    host::ScriptPresenter presenter(events);
    host::PrintDialog dialog(options, session, presenter);
    opened = dialog.open(error);
    if (opened) {
      host::RunScript(in, events, dialog);
    }
    // Runs whether or not the dialog opened. At the end of the block the dialog is destroyed
    // before the presenter and session it was given, and all three are gone before the counts are
    // compared.
    dialog.close(host::kDialogCancelledStatus);
  }
  // What the platform keeps for the host (languages, clipboard, recorded alerts) is not
  // the pane's.
  HostSetPreferredLanguages(nullptr);
  // These resets must come before check(), or what the host still holds would be counted as a
  // leak.
  HostSetClipboardText(nullptr);
  PTResetRecorded();
  counts.check();
  return opened;
}

}  // namespace fuzz
