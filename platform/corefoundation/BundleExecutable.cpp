// BundleExecutable.cpp - loading a bundle's executable with dlopen and finding its
// functions. RTLD_LOCAL keeps each bundle's symbols to itself, so two plug-ins may
// export the same names.
#include <CoreFoundation/CoreFoundation.h>
#include <dlfcn.h>

#include "Bundle.h"
#include "PlugInRegistry.h"
#include "StringBridge.h"

using cf::Bundle;

// 'CFBundleLoadExecutableAndReturnError()' - Load the executable; false, with a new
// string saying why in *error (may be null), when it cannot be loaded or memory runs out.
Boolean CFBundleLoadExecutableAndReturnError(CFBundleRef bundle, CFStringRef* error) {
  if (error) *error = nullptr;
  Bundle* object = cf::bundleOf(bundle);
  if (!object) return false;
  if (object->handle) return true;
  return cf::guarded(false, [&] {
    std::string path = object->executablePath();
    if (path.empty()) {
      object->loadError = "the bundle's Info.plist names no executable (CFBundleExecutable)";
    } else {
      dlerror();
      object->handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (object->handle) {
        object->loadError.clear();
        return true;
      }
      const char* reason = dlerror();
      object->loadError = reason ? reason : "cannot load " + path;
    }
    if (error) *error = cf::createStringFromUtf8(kCFAllocatorDefault, object->loadError);
    return false;
  });
}

Boolean CFBundleLoadExecutable(CFBundleRef bundle) {
  return CFBundleLoadExecutableAndReturnError(bundle, nullptr);
}

Boolean CFBundleIsExecutableLoaded(CFBundleRef bundle) {
  const Bundle* object = cf::bundleOf(bundle);
  return object && object->handle;
}

// 'CFBundleUnloadExecutable()' - Unload the executable, unless one of the bundle's
// factories still has live instances: their code must stay mapped.
void CFBundleUnloadExecutable(CFBundleRef bundle) {
  Bundle* object = cf::bundleOf(bundle);
  if (!object || !object->handle || cf::plugins::hasLiveInstances(object)) return;
  cf::closeExecutable(object->handle);
  object->handle = nullptr;
}

void* CFBundleGetFunctionPointerForName(CFBundleRef bundle, CFStringRef functionName) {
  Bundle* object = cf::bundleOf(bundle);
  if (!object) return nullptr;
  return cf::guarded<void*>(nullptr, [&]() -> void* {
    auto name = cf::utf8Of(functionName);
    if (!name || name->empty() || !CFBundleLoadExecutable(bundle)) return nullptr;
    return dlsym(object->handle, name->c_str());
  });
}
