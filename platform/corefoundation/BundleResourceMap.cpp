// BundleResourceMap.cpp - a bundle's resource file, Contents/Resources/<executable>.rsrc.
// The file is opened once however often the map is opened, and closed with the last close.
#include <Carbon/Resources.h>
#include <CoreFoundation/CoreFoundation.h>

#include "Bundle.h"
#include "ResourceFiles.h"
#include "StringBridge.h"

namespace {

// <executable>.rsrc; a bundle without an executable name uses its folder's name.
std::string resourceFilePath(const cf::Bundle& bundle) {
  std::string name = bundle.infoText(CFSTR("CFBundleExecutable"));
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
    std::string folder = bundle.path().substr(bundle.path().find_last_of('/') + 1);
    name = folder.substr(0, folder.find_last_of('.'));
  }
  return bundle.resourcesPath() + "/" + name + ".rsrc";
}

}  // namespace

ResFileRefNum CFBundleOpenBundleResourceMap(CFBundleRef bundle) {
  cf::Bundle* object = cf::bundleOf(bundle);
  if (!object) {
    platform::resources::setResError(paramErr);
    return kResFileNotOpened;
  }
  if (object->resourceMap != kResFileNotOpened) {
    ++object->resourceMapOpens;
    UseResFile(object->resourceMap);
    return object->resourceMap;
  }
  cf::CFRef<CFStringRef> path;
  cf::guarded([&] { path.reset(cf::createStringFromUtf8(kCFAllocatorDefault, resourceFilePath(*object))); });
  if (!path) {
    platform::resources::setResError(memFullErr);
    return kResFileNotOpened;
  }
  SInt16 refNum = platform::resources::openFile(path.get());
  if (refNum == kResFileNotOpened) return kResFileNotOpened;
  object->resourceMap = refNum;
  object->resourceMapOpens = 1;
  return refNum;
}

// 'CFBundleCloseBundleResourceMap()' - Close one open of the bundle's map; a number
// that is not the bundle's open map sets ResError to resFNotFound and closes nothing.
void CFBundleCloseBundleResourceMap(CFBundleRef bundle, ResFileRefNum refNum) {
  cf::Bundle* object = cf::bundleOf(bundle);
  if (!object) {
    platform::resources::setResError(paramErr);
    return;
  }
  if (refNum == kResFileNotOpened || refNum != object->resourceMap) {
    platform::resources::setResError(resFNotFound);
    return;
  }
  if (--object->resourceMapOpens > 0) {
    platform::resources::setResError(noErr);
    return;
  }
  object->resourceMap = kResFileNotOpened;
  platform::resources::closeFile(refNum);
}
