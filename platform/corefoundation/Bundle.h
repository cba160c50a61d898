// Bundle.h - private: the bundle object behind CFBundleRef and CFPlugInRef.
//
// A bundle is a folder: Contents/Info.plist, Contents/Linux/<executable>.so,
// Contents/Resources/<executable>.rsrc and Contents/Resources/<Language>.lproj/<table>.strings.
// One object per folder lives at a time; the registry that finds it does not retain it.
#pragma once

#include <CoreFoundation/CoreFoundation.h>
#include <cfref/CFRef.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime.h"
#include "StringsFile.h"

namespace cf {

class Bundle final : public Object {
 public:
  Bundle(CFAllocatorRef allocator, std::string path, CFRef<CFDictionaryRef> info);
  ~Bundle() override;

  const std::string& path() const { return path_; }
  CFDictionaryRef info() const { return info_.get(); }
  // Borrowed from the Info.plist; null when it names none.
  CFStringRef identifier() const;
  // A string value of the Info.plist as UTF-8; empty when absent or not a string.
  std::string infoText(CFStringRef key) const;
  std::string contentsPath() const { return path_ + "/Contents"; }
  std::string resourcesPath() const { return path_ + "/Contents/Resources"; }
  // Contents/Linux/<CFBundleExecutable>.so; empty when the Info.plist names no executable.
  std::string executablePath() const;

  // The executable's dlopen handle (null while not loaded), and the last load failure.
  void* handle = nullptr;
  std::string loadError;
  // The resource map opened through CFBundleOpenBundleResourceMap: its number and how
  // many opens it answers.
  SInt16 resourceMap = -1;
  int resourceMapOpens = 0;

  // The parsed table at path (null when missing or malformed), read once.
  const StringsTable* stringsTable(const std::string& path);

  // The localized table last chosen for a table name, and the preferred languages it was
  // chosen for (the choice is made again when they change).
  struct ChosenTable {
    std::vector<std::string> languages;
    const StringsTable* table = nullptr;
  };
  std::map<std::string, ChosenTable> chosenTables;

  std::string describe() const override { return "<CFBundle " + path_ + ">"; }

 private:
  std::string path_;
  CFRef<CFDictionaryRef> info_;
  std::map<std::string, std::unique_ptr<StringsTable>> tables_;
};

// The bundle behind ref; null when ref is null or no bundle.
Bundle* bundleOf(CFTypeRef ref);
CFBundleRef toBundleRef(Bundle* bundle);

// Close the executable's handle now, or, while a plug-in's code may still be running
// (inside CFPlugInRemoveInstanceForFactory), at the next bundle creation.
void closeExecutable(void* handle);
// Close the handles that closeExecutable had to put off.
void closeDeferredExecutables();
// While one of these lives, closeExecutable defers.
class DeferExecutableClosing {
 public:
  DeferExecutableClosing();
  ~DeferExecutableClosing();
  DeferExecutableClosing(const DeferExecutableClosing&) = delete;
  DeferExecutableClosing& operator=(const DeferExecutableClosing&) = delete;
};

}  // namespace cf
