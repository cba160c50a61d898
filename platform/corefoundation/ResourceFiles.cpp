// ResourceFiles.cpp - open resource files in the order they were opened, the current
// file, and the template search along the current file's chain (the current file, then
// the files opened before it; 0 is the system file, which holds no templates).
#include "ResourceFiles.h"

#include <PlatformTesting.h>
#include <cfref/CFRef.h>

#include <string>
#include <vector>

#include "FileBytes.h"
#include "Runtime.h"
#include "StringBridge.h"

namespace platform::resources {

namespace {

struct OpenFile {
  SInt16 refNum;
  cf::CFRef<CFDictionaryRef> root;
};

struct State {
  std::vector<OpenFile> files;  // in opening order
  SInt16 current = kSystemResFile;
  SInt16 nextRefNum = 1;
  OSErr lastError = noErr;
};

State& state() {
  static cf::Lasting<State> resources;
  return resources.get();
}

// Index of refNum among the open files; -1 when it is not open.
int indexOf(SInt16 refNum) {
  const auto& files = state().files;
  for (size_t i = 0; i < files.size(); ++i)
    if (files[i].refNum == refNum) return static_cast<int>(i);
  return -1;
}

// The file's dictionary, or null when it cannot be read or is no resource file (a
// dictionary whose type entries, when present, are dictionaries).
cf::CFRef<CFDictionaryRef> readResourceFile(const std::string& path, OSErr& error) {
  std::vector<UInt8> bytes;
  cf::FileRead read = cf::readFileBytes(path, &bytes);
  if (read == cf::FileRead::NotOpened) {
    error = resFNotFound;
    return {};
  }
  error = mapReadErr;
  if (read != cf::FileRead::Read) return {};
  auto data = cf::CFRef<CFDataRef>::adopt(
      CFDataCreate(kCFAllocatorDefault, bytes.data(), static_cast<CFIndex>(bytes.size())));
  if (!data) {
    error = memFullErr;
    return {};
  }
  auto plist = cf::CFRef<CFPropertyListRef>::adopt(
      CFPropertyListCreateFromXMLData(kCFAllocatorDefault, data.get(), kCFPropertyListImmutable, nullptr));
  if (!plist || CFGetTypeID(plist.get()) != CFDictionaryGetTypeID()) return {};
  auto root = static_cast<CFDictionaryRef>(plist.get());
  CFIndex count = CFDictionaryGetCount(root);
  std::vector<const void*> values(static_cast<size_t>(count));
  CFDictionaryGetKeysAndValues(root, nullptr, values.data());
  for (const void* value : values)
    if (CFGetTypeID(value) != CFDictionaryGetTypeID()) return {};
  error = noErr;
  return cf::CFRef<CFDictionaryRef>::adopt(static_cast<CFDictionaryRef>(plist.release()));
}

// 'openFileAt()' - openFile's work, which may throw.
SInt16 openFileAt(CFStringRef path) {
  auto text = cf::utf8Of(path);
  if (!text || text->empty()) {
    setResError(paramErr);
    return kResFileNotOpened;
  }
  OSErr error = noErr;
  cf::CFRef<CFDictionaryRef> root = readResourceFile(*text, error);
  if (!root) {
    setResError(error);
    return kResFileNotOpened;
  }
  State& resources = state();
  // Numbers are not reused while the process lives, so a stale number never finds a new file.
  if (resources.nextRefNum == INT16_MAX) {
    setResError(memFullErr);
    return kResFileNotOpened;
  }
  SInt16 refNum = resources.nextRefNum++;
  resources.files.push_back({refNum, std::move(root)});
  resources.current = refNum;
  setResError(noErr);
  return refNum;
}

}  // namespace

void setResError(OSErr error) {
  state().lastError = error;
}

SInt16 openFile(CFStringRef path) {
  SInt16 refNum = kResFileNotOpened;
  if (!cf::guarded(false, [&] {
        refNum = openFileAt(path);
        return true;
      }))
    setResError(memFullErr);
  return refNum;
}

void closeFile(SInt16 refNum) {
  State& resources = state();
  int index = indexOf(refNum);
  if (index < 0) {
    setResError(resFNotFound);
    return;
  }
  if (resources.current == refNum)
    resources.current =
        index > 0 ? resources.files[static_cast<size_t>(index) - 1].refNum : SInt16(kSystemResFile);
  // Release the file's contents after the list no longer names it.
  cf::CFRef<CFDictionaryRef> root = std::move(resources.files[static_cast<size_t>(index)].root);
  resources.files.erase(resources.files.begin() + index);
  setResError(noErr);
}

CFDictionaryRef findTemplate(ResType resType, SInt16 resID) {
  State& resources = state();
  cf::CFRef<CFStringRef> typeKey, idKey;
  cf::guarded([&] {
    typeKey.reset(cf::createStringFromUtf8(kCFAllocatorDefault, cf::fourCharText(resType)));
    idKey.reset(cf::createStringFromUtf8(kCFAllocatorDefault, std::to_string(resID)));
  });
  if (!typeKey || !idKey) {
    setResError(memFullErr);
    return nullptr;
  }
  for (int i = indexOf(resources.current); i >= 0; --i) {
    auto templates = static_cast<CFDictionaryRef>(
        CFDictionaryGetValue(resources.files[static_cast<size_t>(i)].root.get(), typeKey.get()));
    if (!templates) continue;
    CFTypeRef found = CFDictionaryGetValue(templates, idKey.get());
    if (found && CFGetTypeID(found) == CFDictionaryGetTypeID()) {
      setResError(noErr);
      return static_cast<CFDictionaryRef>(found);
    }
  }
  setResError(resNotFound);
  return nullptr;
}

CFIndex openFileCount() {
  return static_cast<CFIndex>(state().files.size());
}

SInt16 currentFile() {
  return state().current;
}

void useFile(SInt16 refNum) {
  if (refNum != kSystemResFile && indexOf(refNum) < 0) {
    setResError(resFNotFound);
    return;
  }
  state().current = refNum;
  setResError(noErr);
}

OSErr lastError() {
  return state().lastError;
}

}  // namespace platform::resources

SInt16 CurResFile(void) {
  platform::resources::setResError(noErr);
  return platform::resources::currentFile();
}

void UseResFile(SInt16 refNum) {
  platform::resources::useFile(refNum);
}

OSErr ResError(void) {
  return platform::resources::lastError();
}

CFIndex PTGetOpenResourceFileCount(void) {
  return platform::resources::openFileCount();
}

CFDictionaryRef PTFindResourceTemplate(ResType resType, SInt16 resID) {
  return platform::resources::findTemplate(resType, resID);
}
