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

}  // namespace

std::vector<LoadedPlugIn> LoadPlugIns(const std::string& dir, std::vector<std::string>& problems,
                                      std::string& skippedCopies) {
  std::vector<LoadedPlugIn> loaded;
  skippedCopies.clear();
  // Bundle identifier -> the folder it was loaded from, and the later copies of it.
  std::map<std::string, std::pair<std::string, std::vector<std::string>>> identifiers;
  std::vector<std::string> names = PlugInFolders(dir);
  if (names.empty()) {
    problems.push_back("no *.plugin bundle in " + dir);
    return loaded;
  }
  CFStringRef typeString = CFSTR(kDialogExtensionTypeIDStr);
  auto typeID = CFRef<CFUUIDRef>::adopt(CFUUIDCreateFromString(kCFAllocatorDefault, typeString));
  auto interfaceID =
      CFRef<CFUUIDRef>::adopt(CFUUIDCreateFromString(kCFAllocatorDefault, CFSTR(kDialogExtensionIntfIDStr)));
  if (!typeID || !interfaceID) {
    problems.push_back("the dialog-extension identifiers could not be made");
    return loaded;
  }

  for (const std::string& name : names) {
    auto path = FromUtf8(dir + "/" + name);
    if (!path) {
      problems.push_back(name + ": the folder name is not UTF-8");
      continue;
    }
    auto url = CFRef<CFURLRef>::adopt(
        CFURLCreateWithFileSystemPath(kCFAllocatorDefault, path.get(), kCFURLPOSIXPathStyle, true));
    auto bundle = CFRef<CFBundleRef>::adopt(url ? CFPlugInCreate(kCFAllocatorDefault, url.get()) : nullptr);
    if (!bundle) {
      problems.push_back(name + ": not a bundle (Contents/Info.plist missing or malformed)");
      continue;
    }
    // A bundle identifier is loaded once, from the first folder that has it: a second copy
    // would add a pane that nobody sees but whose Sync counts.
    if (CFStringRef identifier = CFBundleGetIdentifier(bundle.get())) {
      auto [entry, first] = identifiers.try_emplace(ToUtf8(identifier), name, std::vector<std::string>());
      if (!first) {
        entry->second.second.push_back(name);
        continue;
      }
    }
    CFArrayRef factories = FactoriesForType(bundle.get(), typeString);
    CFIndex count = factories ? CFArrayGetCount(factories) : 0;
    if (count == 0) {
      problems.push_back(name + ": registers no factory for the dialog-extension type");
      continue;
    }

    for (CFIndex i = 0; i < count; ++i) {
      CFTypeRef factoryString = CFArrayGetValueAtIndex(factories, i);
      if (!factoryString || CFGetTypeID(factoryString) != CFStringGetTypeID()) continue;
      auto factoryID = CFRef<CFUUIDRef>::adopt(
          CFUUIDCreateFromString(kCFAllocatorDefault, static_cast<CFStringRef>(factoryString)));
      if (!factoryID) {
        problems.push_back(name + ": a factory identifier is not a UUID");
        continue;
      }
      auto** instance = static_cast<IUnknownVTbl**>(
          CFPlugInInstanceCreate(kCFAllocatorDefault, factoryID.get(), typeID.get()));
      if (!instance) {
        problems.push_back(name +
                           ": its factory made no instance (executable missing, or function not found)");
        continue;
      }
      LPVOID answer = nullptr;
      HRESULT result = (*instance)->QueryInterface(instance, CFUUIDGetUUIDBytes(interfaceID.get()), &answer);
      if (result != S_OK || !answer) {
        (*instance)->Release(instance);
        problems.push_back(name + ": no dialog-extension interface");
        continue;
      }
      LoadedPlugIn plugIn;
      plugIn.bundle_ = bundle;
      plugIn.instance_ = instance;
      plugIn.interface_ = static_cast<PlugInIntf*>(answer);
      plugIn.name_ = name;
      loaded.push_back(std::move(plugIn));
    }
  }
  for (const auto& [identifier, folders] : identifiers) {
    const auto& [first, copies] = folders;
    if (copies.empty()) continue;
    std::string names;
    for (const std::string& copy : copies) names += (names.empty() ? "" : ", ") + copy;
    skippedCopies += (skippedCopies.empty() ? "skipped " : "; skipped ") + names + ": the bundle " +
                     identifier + " is loaded from " + first;
  }
  return loaded;
}

}  // namespace host
