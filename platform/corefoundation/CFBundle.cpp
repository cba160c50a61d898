// CFBundle.cpp - bundle objects: one per folder, found again by folder or identifier
// while it lives. The registry holds no reference, so a bundle goes with its last holder.
#include <CoreFoundation/CoreFoundation.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Bundle.h"
#include "FileBytes.h"
#include "GrowthPolicy.h"
#include "PlugInRegistry.h"
#include "ResourceFiles.h"
#include "StringBridge.h"
#include "URL.h"

namespace cf {

namespace {

std::vector<Bundle*>& registry() {
  static Lasting<std::vector<Bundle*>> bundles;
  return bundles.get();
}

// A count rather than a flag, so that nested DeferExecutableClosing objects keep deferring until
// the outermost one is gone.
int& deferDepth() {
  static int depth = 0;
  return depth;
}

std::vector<void*>& deferredHandles() {
  static Lasting<std::vector<void*>> handles;
  return handles.get();
}

bool readFile(const std::string& path, std::vector<UInt8>& bytes) {
  return readFileBytes(path, &bytes) == FileRead::Read;
}

bool isDirectory(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The Info.plist as an immutable dictionary; null when missing or malformed.
CFRef<CFDictionaryRef> readInfo(const std::string& bundlePath) {
  std::vector<UInt8> bytes;
  if (!readFile(bundlePath + "/Contents/Info.plist", bytes)) return {};
  auto data = CFRef<CFDataRef>::adopt(
      CFDataCreate(kCFAllocatorDefault, bytes.data(), static_cast<CFIndex>(bytes.size())));
  if (!data) return {};
  auto plist = CFRef<CFPropertyListRef>::adopt(
      CFPropertyListCreateFromXMLData(kCFAllocatorDefault, data.get(), kCFPropertyListImmutable, nullptr));
  if (!plist || CFGetTypeID(plist.get()) != CFDictionaryGetTypeID()) return {};
  // release() hands the reference over to the new holder; with get() both holders would release
  // the same object.
  return CFRef<CFDictionaryRef>::adopt(static_cast<CFDictionaryRef>(plist.release()));
}

}  // namespace

Bundle::Bundle(CFAllocatorRef allocator, std::string path, CFRef<CFDictionaryRef> info)
    : Object(kTypeBundle, allocator), path_(std::move(path)), info_(std::move(info)) {}

Bundle::~Bundle() {
  auto& bundles = registry();
  // Leaving the registry comes first, so no lookup can hand out a bundle that is being destroyed.
  // The executable is closed last, after its factories are unregistered.
  std::erase(bundles, this);
  plugins::unregisterBundle(this);
  if (resourceMap != -1) platform::resources::closeFile(resourceMap);
  if (handle) closeExecutable(handle);
}

CFStringRef Bundle::identifier() const {
  CFTypeRef value = CFDictionaryGetValue(info(), CFSTR("CFBundleIdentifier"));
  return value && CFGetTypeID(value) == CFStringGetTypeID() ? static_cast<CFStringRef>(value) : nullptr;
}

// The empty result covers a missing key, a value of another type and a string that cannot be
// converted, so callers need only one test.
std::string Bundle::infoText(CFStringRef key) const {
  CFTypeRef value = CFDictionaryGetValue(info(), key);
  if (!value || CFGetTypeID(value) != CFStringGetTypeID()) return {};
  return utf8Of(static_cast<CFStringRef>(value)).value_or("");
}

std::string Bundle::executablePath() const {
  std::string name = infoText(CFSTR("CFBundleExecutable"));
  // A name with a slash could lead out of the bundle.
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return {};
  return path_ + "/Contents/Linux/" + name + ".so";
}

const StringsTable* Bundle::stringsTable(const std::string& path) {
  // A null table is remembered as well, so a missing or malformed file is not tried again while
  // the bundle lives, even if it appears later. Returned pointers stay valid for the same time,
  // because entries are never removed.
  auto found = tables_.find(path);
  if (found != tables_.end()) return found->second.get();
  std::unique_ptr<StringsTable> table;
  std::vector<UInt8> bytes;
  if (readFile(path, bytes)) {
    table = std::make_unique<StringsTable>();
    std::string error;
    if (!parseStringsFile(bytes, *table, error)) {
      // Reported once per file; the table then counts as absent.
      std::fprintf(stderr, "CFBundle: %s: %s\n", path.c_str(), error.c_str());
      table.reset();
    }
  }
  return tables_.emplace(path, std::move(table)).first->second.get();
}

Bundle* bundleOf(CFTypeRef ref) {
  return as<Bundle>(ref, kTypeBundle);
}
CFBundleRef toBundleRef(Bundle* bundle) {
  return reinterpret_cast<CFBundleRef>(static_cast<Object*>(bundle));
}

void closeExecutable(void* handle) {
  if (deferDepth() == 0) {
    dlclose(handle);
    return;
  }
  // Without the memory to put it off, the executable stays loaded: a mapping kept for
  // good rather than code unmapped under the plug-in that runs it.
  guarded([&] { deferredHandles().push_back(handle); });
}

void closeDeferredExecutables() {
  if (deferDepth() > 0) return;
  std::vector<void*> handles;
  // The list is emptied before closing anything: dlclose can run the library's finalizers, and
  // code run from there must not alter the list being walked.
  handles.swap(deferredHandles());
  for (void* handle : handles) dlclose(handle);
}

DeferExecutableClosing::DeferExecutableClosing() {
  ++deferDepth();
}
DeferExecutableClosing::~DeferExecutableClosing() {
  // Only the count drops here; put-off handles stay open until a later closeDeferredExecutables,
  // because the plug-in's code may still be on the call stack.
  --deferDepth();
}

}  // namespace cf

using cf::Bundle;
using cf::CFRef;

CFTypeID CFBundleGetTypeID(void) {
  return cf::kTypeBundle;
}

CFBundleRef CFBundleCreate(CFAllocatorRef allocator, CFURLRef bundleURL) {
  const std::string* path = cf::pathOf(bundleURL);
  if (!path) return nullptr;
  cf::closeDeferredExecutables();

  // One object per folder, whatever path leads to it.
  char resolved[PATH_MAX];
  if (!::realpath(path->c_str(), resolved)) return nullptr;
  return cf::guarded(CFBundleRef{nullptr}, [&]() -> CFBundleRef {
    std::string folder = resolved;
    if (!cf::isDirectory(folder)) return nullptr;
    for (Bundle* bundle : cf::registry()) {
      if (bundle->path() == folder) {
        CFRetain(cf::toBundleRef(bundle));
        return cf::toBundleRef(bundle);
      }
    }

    CFRef<CFDictionaryRef> info = cf::readInfo(folder);
    if (!info) return nullptr;
    cf::reserveOneMore(cf::registry());
    // Held from here on, so that a registration that runs out of memory gives it back
    // (its destruction takes it out of the registry and withdraws its factories).
    auto bundle =
        CFRef<CFBundleRef>::adopt(cf::toBundleRef(cf::make<Bundle>(allocator, folder, std::move(info))));
    if (!bundle) return nullptr;
    cf::registry().push_back(cf::bundleOf(bundle.get()));
    // A bundle that declares factories in its Info.plist offers them from now on.
    cf::plugins::registerBundle(cf::bundleOf(bundle.get()));
    return bundle.release();
  });
}

CFBundleRef CFBundleGetBundleWithIdentifier(CFStringRef bundleID) {
  if (!bundleID) return nullptr;
  // If several live bundles share an identifier, the one created first wins. The result is not
  // retained, so the caller must retain it to keep it.
  for (Bundle* bundle : cf::registry()) {
    CFStringRef identifier = bundle->identifier();
    if (identifier && CFEqual(identifier, bundleID)) return cf::toBundleRef(bundle);
  }
  return nullptr;
}

CFStringRef CFBundleGetIdentifier(CFBundleRef bundle) {
  const Bundle* object = cf::bundleOf(bundle);
  return object ? object->identifier() : nullptr;
}

CFDictionaryRef CFBundleGetInfoDictionary(CFBundleRef bundle) {
  const Bundle* object = cf::bundleOf(bundle);
  return object ? object->info() : nullptr;
}

CFTypeRef CFBundleGetValueForInfoDictionaryKey(CFBundleRef bundle, CFStringRef key) {
  const Bundle* object = cf::bundleOf(bundle);
  return object && key ? CFDictionaryGetValue(object->info(), key) : nullptr;
}

// The caller owns the new URL, unlike the borrowed identifier and Info.plist values returned
// above.
CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle) {
  const Bundle* object = cf::bundleOf(bundle);
  return object ? cf::createURL(kCFAllocatorDefault, object->path(), true) : nullptr;
}

CFURLRef CFBundleCopyExecutableURL(CFBundleRef bundle) {
  const Bundle* object = cf::bundleOf(bundle);
  if (!object) return nullptr;
  return cf::guarded(CFURLRef{nullptr}, [&]() -> CFURLRef {
    std::string path = object->executablePath();
    return path.empty() ? nullptr : cf::createURL(kCFAllocatorDefault, path, false);
  });
}

CFURLRef CFBundleCopyResourcesDirectoryURL(CFBundleRef bundle) {
  const Bundle* object = cf::bundleOf(bundle);
  if (!object) return nullptr;
  return cf::guarded(CFURLRef{nullptr},
                     [&] { return cf::createURL(kCFAllocatorDefault, object->resourcesPath(), true); });
}
