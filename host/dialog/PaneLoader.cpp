// PaneLoader.cpp - loading dialog-extension bundles through the plug-in mechanism.
#include "PaneLoader.h"

#include <dirent.h>

#include <algorithm>
#include <map>
#include <utility>

#include "CFText.h"

namespace host {

using cf::CFRef;

LoadedPlugIn::~LoadedPlugIn() {
  release();
}

LoadedPlugIn::LoadedPlugIn(LoadedPlugIn&& other) noexcept
    : bundle_(std::move(other.bundle_)),
      instance_(std::exchange(other.instance_, nullptr)),
      interface_(std::exchange(other.interface_, nullptr)),
      name_(std::move(other.name_)) {}

LoadedPlugIn& LoadedPlugIn::operator=(LoadedPlugIn&& other) noexcept {
  if (this != &other) {
    release();
    bundle_ = std::move(other.bundle_);
    instance_ = std::exchange(other.instance_, nullptr);
    interface_ = std::exchange(other.interface_, nullptr);
    name_ = std::move(other.name_);
  }
  return *this;
}

void LoadedPlugIn::release() {
  // The interface's own Release clears our pointer; the instance goes next, and with its
  // last holder the plug-in mechanism may unload the executable, so the bundle goes last.
  if (interface_) {
    auto* header = reinterpret_cast<PMPlugInHeaderInterface*>(interface_);
    interface_->vtable->plugInHeader.Release(&header);
    interface_ = nullptr;
  }
  if (instance_) {
    (*instance_)->Release(instance_);
    instance_ = nullptr;
  }
  bundle_.reset();
}

namespace {

std::vector<std::string> PlugInFolders(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* folder = opendir(dir.c_str())) {
    while (dirent* entry = readdir(folder)) {
      std::string name = entry->d_name;
      if (name.size() > 7 && name.ends_with(".plugin")) names.push_back(name);
    }
    closedir(folder);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The factory UUIDs that the bundle's Info.plist registers for typeID (CFPlugInTypes).
CFArrayRef FactoriesForType(CFBundleRef bundle, CFStringRef typeID) {
  CFTypeRef types = CFBundleGetValueForInfoDictionaryKey(bundle, CFSTR("CFPlugInTypes"));
  if (!types || CFGetTypeID(types) != CFDictionaryGetTypeID()) return nullptr;
  CFTypeRef factories = CFDictionaryGetValue(static_cast<CFDictionaryRef>(types), typeID);
  if (!factories || CFGetTypeID(factories) != CFArrayGetTypeID()) return nullptr;
  return static_cast<CFArrayRef>(factories);
}

// 'OpenBundle()' - The bundle in folder name of dir, or null (a problem added).
CFRef<CFBundleRef> OpenBundle(const std::string& dir, const std::string& name,
                              std::vector<std::string>& problems) {
  auto path = FromUtf8(dir + "/" + name);
  if (!path) {
    problems.push_back(name + ": the folder name is not UTF-8");
    return {};
  }
  auto url = CFRef<CFURLRef>::adopt(
      CFURLCreateWithFileSystemPath(kCFAllocatorDefault, path.get(), kCFURLPOSIXPathStyle, true));
  auto bundle = CFRef<CFBundleRef>::adopt(url ? CFPlugInCreate(kCFAllocatorDefault, url.get()) : nullptr);
  if (!bundle) problems.push_back(name + ": not a bundle (Contents/Info.plist missing or malformed)");
  return bundle;
}

// The dialog-extension type and interface, as UUIDs.
struct ExtensionIDs {
  CFRef<CFUUIDRef> type;
  CFRef<CFUUIDRef> interface;
};

// 'InstantiateFactory()' - The dialog-extension interface of an instance that the
// factory named factoryString makes; false (a problem added) when there is none.
bool InstantiateFactory(CFStringRef factoryString, const ExtensionIDs& ids, IUnknownVTbl**& instance,
                        LPVOID& answer, const std::string& name, std::vector<std::string>& problems) {
  auto factoryID = CFRef<CFUUIDRef>::adopt(CFUUIDCreateFromString(kCFAllocatorDefault, factoryString));
  if (!factoryID) {
    problems.push_back(name + ": a factory identifier is not a UUID");
    return false;
  }
  instance = static_cast<IUnknownVTbl**>(
      CFPlugInInstanceCreate(kCFAllocatorDefault, factoryID.get(), ids.type.get()));
  if (!instance) {
    problems.push_back(name + ": its factory made no instance (executable missing, or function not found)");
    return false;
  }
  answer = nullptr;
  HRESULT result = (*instance)->QueryInterface(instance, CFUUIDGetUUIDBytes(ids.interface.get()), &answer);
  if (result != S_OK || !answer) {
    (*instance)->Release(instance);
    instance = nullptr;
    problems.push_back(name + ": no dialog-extension interface");
    return false;
  }
  return true;
}

// The bundle identifiers met: each identifier's first folder, and the later copies of it.
using BundleCopies = std::map<std::string, std::pair<std::string, std::vector<std::string>>>;

// 'SkippedCopiesLine()' - One line naming the copies skipped, "" for none.
std::string SkippedCopiesLine(const BundleCopies& identifiers) {
  std::string line;
  for (const auto& [identifier, folders] : identifiers) {
    const auto& [first, copies] = folders;
    if (copies.empty()) continue;
    std::string names;
    for (const std::string& copy : copies) names += (names.empty() ? "" : ", ") + copy;
    line += (line.empty() ? "skipped " : "; skipped ") + names + ": the bundle " + identifier +
            " is loaded from " + first;
  }
  return line;
}

// An instance that a factory made and its dialog-extension interface.
struct FactoryInstance {
  IUnknownVTbl** instance;
  PlugInIntf* interface;
};

// 'InstantiateBundle()' - An instance of each factory that the bundle registers for the
// dialog-extension type (problems added for those that make none).
std::vector<FactoryInstance> InstantiateBundle(CFBundleRef bundle, const std::string& name,
                                               const ExtensionIDs& ids, std::vector<std::string>& problems) {
  std::vector<FactoryInstance> made;
  CFArrayRef factories = FactoriesForType(bundle, CFSTR(kDialogExtensionTypeIDStr));
  CFIndex count = factories ? CFArrayGetCount(factories) : 0;
  if (count == 0) {
    problems.push_back(name + ": registers no factory for the dialog-extension type");
    return made;
  }
  for (CFIndex i = 0; i < count; ++i) {
    CFTypeRef factoryString = CFArrayGetValueAtIndex(factories, i);
    if (!factoryString || CFGetTypeID(factoryString) != CFStringGetTypeID()) continue;
    IUnknownVTbl** instance = nullptr;
    LPVOID answer = nullptr;
    if (InstantiateFactory(static_cast<CFStringRef>(factoryString), ids, instance, answer, name, problems))
      made.push_back({instance, static_cast<PlugInIntf*>(answer)});
  }
  return made;
}

}  // namespace

std::vector<LoadedPlugIn> LoadPlugIns(const std::string& dir, std::vector<std::string>& problems,
                                      std::string& skippedCopies) {
  std::vector<LoadedPlugIn> loaded;
  skippedCopies.clear();
  std::vector<std::string> names = PlugInFolders(dir);
  if (names.empty()) {
    problems.push_back("no *.plugin bundle in " + dir);
    return loaded;
  }
  ExtensionIDs ids;
  ids.type =
      CFRef<CFUUIDRef>::adopt(CFUUIDCreateFromString(kCFAllocatorDefault, CFSTR(kDialogExtensionTypeIDStr)));
  ids.interface =
      CFRef<CFUUIDRef>::adopt(CFUUIDCreateFromString(kCFAllocatorDefault, CFSTR(kDialogExtensionIntfIDStr)));
  if (!ids.type || !ids.interface) {
    problems.push_back("the dialog-extension identifiers could not be made");
    return loaded;
  }

  BundleCopies identifiers;
  for (const std::string& name : names) {
    CFRef<CFBundleRef> bundle = OpenBundle(dir, name, problems);
    if (!bundle) continue;
    // A bundle identifier is loaded once, from the first folder that has it: a second copy
    // would add a pane that nobody sees but whose Sync counts.
    if (CFStringRef identifier = CFBundleGetIdentifier(bundle.get())) {
      auto [entry, first] = identifiers.try_emplace(ToUtf8(identifier), name, std::vector<std::string>());
      if (!first) {
        entry->second.second.push_back(name);
        continue;
      }
    }
    for (const FactoryInstance& made : InstantiateBundle(bundle.get(), name, ids, problems)) {
      LoadedPlugIn plugIn;
      plugIn.bundle_ = bundle;
      plugIn.instance_ = made.instance;
      plugIn.interface_ = made.interface;
      plugIn.name_ = name;
      loaded.push_back(std::move(plugIn));
    }
  }
  skippedCopies = SkippedCopiesLine(identifiers);
  return loaded;
}

}  // namespace host
