// FuzzSupport.h - what the fuzz programs share: checks that abort, a work folder for
// the files an input becomes, the built JobRouting.plugin (its executable loaded once
// for the process), and the Print dialog opened on an input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "HostOptions.h"

namespace fuzz {

// 'Check()' - Abort with what when condition is false: libFuzzer keeps the input.
void Check(bool condition, const char* what);

// 'WorkDir()' - A folder of the process's own (made once, removed at exit).
const std::string& WorkDir();

// 'WriteFile()' - Write bytes to name in the work folder (replaced whole); the path.
std::string WriteFile(const std::string& name, std::string_view bytes);

// 'LibcupsLeaksOn()' - Whether libcups (2.4) leaks when it opens this PPD text: it keeps a
// second *LanguageEncoding or *NickName line without freeing the first one's copy (also
// when Ctrl-Z bytes, which it skips, stand in the keyword or before it). Such inputs are
// skipped, so that the leak checker stays on for everything else.
bool LibcupsLeaksOn(std::string_view ppd);

// 'BuiltPlugInsDir()' - The plug-in folder of the build (the Job Routing and Printer
// Features bundles). Their executables stay loaded for the whole process, so that
// loading and releasing the bundles for each input never unloads them (libFuzzer counts
// the coverage of a loaded library once).
const std::string& BuiltPlugInsDir();

// 'PlugInsCopy()' - A plug-in folder in the work folder holding a copy of the bundle
// whose files an input may replace (its executable: the built one); made once. The
// copy's bundle folder is BundleCopyDir().
const std::string& PlugInsCopy();
const std::string& BundleCopyDir();

// 'SetBundleCopyFile()' - Put bytes in place of the bundle copy's file at relative (e.g.
// "Contents/Info.plist"); every file replaced before is put back as built.
void SetBundleCopyFile(const std::string& relative, std::string_view bytes);

// 'BuiltBundleFile()' - The built bundle's file at relative, as bytes.
std::string BuiltBundleFile(const std::string& relative);

// 'StartProcess()' - Once: no print server (the status tool answers at once), and the
// built bundles' executables held loaded.
void StartProcess();

// The live-object counts of the platform at construction; check() aborts when they
// differ now.
class LiveCounts {
 public:
  LiveCounts();
  void check() const;

 private:
  long objects_;
  long toolbox_;
  long resourceFiles_;
};

// 'RunDialog()' - Open the Print dialog with options, run script (dialog-script lines)
// on it and close it; every event is discarded. Aborts when a platform object is left
// alive. False when the dialog could not open.
bool RunDialog(const host::HostOptions& options, std::string_view script);

}  // namespace fuzz
