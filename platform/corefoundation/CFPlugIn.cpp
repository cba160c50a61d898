// CFPlugIn.cpp - plug-in factories and their live instances. While a factory has
// instances, the registry holds its bundle, so the executable that runs them stays
// loaded even after the host released the plug-in.
#include <CoreFoundation/CoreFoundation.h>
#include <PlatformTesting.h>

#include <array>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Bundle.h"
#include "PlugInRegistry.h"
#include "Runtime.h"
#include "StringBridge.h"
#include "UUIDText.h"

namespace cf::plugins {

namespace {

using Key = UUIDBytes;

// The UUID object's 16 bytes as a value that can be compared and used as a map key. Registry
// lookups go by these bytes, so two CFUUID objects with the same bytes find the same factory. The
// argument must be a real CFUUID; the public functions that call this test for it first.
Key keyOf(CFUUIDRef uuid) {
  CFUUIDBytes bytes = CFUUIDGetUUIDBytes(uuid);
  Key key;
  static_assert(sizeof bytes == sizeof key);
  std::memcpy(key.data(), &bytes, key.size());
  return key;
}

// The reverse of keyOf. The caller owns the new object; null when it cannot be made.
CFUUIDRef createUUID(const Key& key) {
  CFUUIDBytes bytes;
  std::memcpy(&bytes, key.data(), key.size());
  return CFUUIDCreateFromUUIDBytes(kCFAllocatorDefault, bytes);
}

// The bytes of a UUID text "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" (either case), read
// without making objects, so that running out of memory cannot drop a factory unnoticed.
std::optional<Key> keyOfText(CFTypeRef text) {
  if (!text || CFGetTypeID(text) != CFStringGetTypeID()) return std::nullopt;
  auto string = static_cast<CFStringRef>(text);
  // 36 is 32 hex digits and 4 hyphens. The test also guards the fixed buffer below, which has room
  // for exactly that many units.
  if (CFStringGetLength(string) != 36) return std::nullopt;
  UniChar units[36];
  CFStringGetCharacters(string, CFRangeMake(0, 36), units);
  return parseUUIDText(units, 36);
}

// One entry of a bundle's factory table: the UUID and the name of the function that makes
// instances. The bundle pointer is not retained, so unregisterBundle must run before the bundle is
// destroyed.
struct Factory {
  Key id;
  Bundle* bundle;
  std::string function;
};
// One pairing of a type with a factory that claims to make it. A type listing two factories gives
// two entries. The factory may belong to another bundle or to none, which is checked when the type
// is looked up.
struct TypeEntry {
  Key type;
  Key factory;
  Bundle* bundle;
};
// Kept apart from Factory, so that the count and the hold on the bundle outlast the removal of the
// factory's own entry.
struct Instances {
  CFIndex count = 0;
  Bundle* heldBundle = nullptr;  // retained while count > 0
};

struct Registry {
  std::vector<Factory> factories;
  std::vector<TypeEntry> types;
  std::map<Key, Instances> instances;
};

Registry& registry() {
  static Lasting<Registry> state;
  return state.get();
}

// When several bundles registered the same UUID, the earliest one still registered wins. The
// pointer leads into the vector and is good only until factories are added or removed.
const Factory* findFactory(const Key& id) {
  for (const Factory& factory : registry().factories)
    if (factory.id == id) return &factory;
  return nullptr;
}

// The dictionary value of key in bundle's Info.plist, or null.
CFDictionaryRef infoDictionary(const Bundle* bundle, CFStringRef key) {
  CFTypeRef value = CFDictionaryGetValue(bundle->info(), key);
  return value && CFGetTypeID(value) == CFDictionaryGetTypeID() ? static_cast<CFDictionaryRef>(value)
                                                                : nullptr;
}

// Calls visit for each pair, in no set order; a null dictionary counts as empty. Keys and values
// are borrowed from the dictionary, so visit must copy what it wants to keep.
template <typename F>
void forEachEntry(CFDictionaryRef dictionary, F&& visit) {
  if (!dictionary) return;
  CFIndex count = CFDictionaryGetCount(dictionary);
  std::vector<const void*> keys(static_cast<size_t>(count)), values(static_cast<size_t>(count));
  CFDictionaryGetKeysAndValues(dictionary, keys.data(), values.data());
  for (CFIndex i = 0; i < count; ++i) visit(keys[static_cast<size_t>(i)], values[static_cast<size_t>(i)]);
}

}  // namespace

// Copies the bundle's factories and types into the registry. A malformed entry is skipped by
// itself: the return inside each lambda ends only that entry, and the others are still added.
void registerBundle(Bundle* bundle) {
  Registry& state = registry();
  forEachEntry(infoDictionary(bundle, CFSTR("CFPlugInFactories")), [&](const void* key, const void* value) {
    auto id = keyOfText(key);
    if (!id || !value || CFGetTypeID(value) != CFStringGetTypeID()) return;
    auto function = utf8Of(static_cast<CFStringRef>(value));
    if (!function || function->empty()) return;
    state.factories.push_back({*id, bundle, *function});
  });
  forEachEntry(infoDictionary(bundle, CFSTR("CFPlugInTypes")), [&](const void* key, const void* value) {
    auto type = keyOfText(key);
    if (!type || !value || CFGetTypeID(value) != CFArrayGetTypeID()) return;
    auto factories = static_cast<CFArrayRef>(value);
    for (CFIndex i = 0, n = CFArrayGetCount(factories); i < n; ++i) {
      // A bad element drops out alone: a type listing A, a number and B yields entries for A and
      // B.
      if (auto factory = keyOfText(CFArrayGetValueAtIndex(factories, i)))
        state.types.push_back({*type, *factory, bundle});
    }
  });
}

// Leaves the instance counts untouched; a hold they have on a bundle ends only in
// CFPlugInRemoveInstanceForFactory.
void unregisterBundle(const Bundle* bundle) {
  Registry& state = registry();
  std::erase_if(state.factories, [&](const Factory& factory) { return factory.bundle == bundle; });
  std::erase_if(state.types, [&](const TypeEntry& type) { return type.bundle == bundle; });
}

bool hasLiveInstances(const Bundle* bundle) {
  for (const auto& [id, instances] : registry().instances)
    if (instances.count > 0 && instances.heldBundle == bundle) return true;
  return false;
}

}  // namespace cf::plugins

using namespace cf::plugins;

// A plug-in is simply a bundle here, and the caller owns the returned reference.
CFPlugInRef CFPlugInCreate(CFAllocatorRef allocator, CFURLRef plugInURL) {
  return CFBundleCreate(allocator, plugInURL);
}

CFBundleRef CFPlugInGetBundle(CFPlugInRef plugIn) {
  return cf::bundleOf(plugIn) ? plugIn : nullptr;
}

CFArrayRef CFPlugInFindFactoriesForPlugInType(CFUUIDRef typeUUID) {
  if (!typeUUID || CFGetTypeID(typeUUID) != CFUUIDGetTypeID()) return nullptr;
  return cf::guarded<CFArrayRef>(nullptr, [&]() -> CFArrayRef {
    Key type = keyOf(typeUUID);
    auto result = cf::CFRef<CFMutableArrayRef>::adopt(
        CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks));
    if (!result) return nullptr;
    for (const auto& entry : registry().types) {
      // Only factories that some bundle really offers, each once.
      if (entry.type != type || !findFactory(entry.factory)) continue;
      auto uuid = cf::CFRef<CFUUIDRef>::adopt(createUUID(entry.factory));
      if (!uuid) return nullptr;
      if (CFArrayContainsValue(result.get(), CFRangeMake(0, CFArrayGetCount(result.get())), uuid.get()))
        continue;
      CFIndex before = CFArrayGetCount(result.get());
      CFArrayAppendValue(result.get(), uuid.get());
      if (CFArrayGetCount(result.get()) == before) return nullptr;
    }
    return result.release();
  });
}

// 'CFPlugInInstanceCreate()' - The instance that the factory's function makes; null when
// there is none, and when the function (the plug-in's code) throws.
void* CFPlugInInstanceCreate(CFAllocatorRef allocator, CFUUIDRef factoryUUID, CFUUIDRef typeUUID) {
  if (!factoryUUID || !typeUUID || CFGetTypeID(factoryUUID) != CFUUIDGetTypeID()) return nullptr;
  return cf::guarded<void*>(nullptr, [&]() -> void* {
    const Factory* factory = findFactory(keyOf(factoryUUID));
    if (!factory) return nullptr;
    CFBundleRef bundle = cf::toBundleRef(factory->bundle);
    auto name =
        cf::CFRef<CFStringRef>::adopt(cf::createStringFromUtf8(kCFAllocatorDefault, factory->function));
    if (!name) return nullptr;
    auto function =
        reinterpret_cast<CFPlugInFactoryFunction>(CFBundleGetFunctionPointerForName(bundle, name.get()));
    if (!function) return nullptr;
    return function(allocator, typeUUID);
  });
}

// 'CFPlugInAddInstanceForFactory()' - Count one instance more; without memory for the
// count it is not counted (a later removal of it is then ignored).
void CFPlugInAddInstanceForFactory(CFUUIDRef factoryID) {
  if (!factoryID || CFGetTypeID(factoryID) != CFUUIDGetTypeID()) return;
  cf::guarded([&] {
    Key id = keyOf(factoryID);
    Instances& instances = registry().instances[id];
    if (instances.count++ == 0) {
      // The first instance keeps the factory's bundle, and so its executable, alive.
      if (const Factory* factory = findFactory(id)) {
        instances.heldBundle = factory->bundle;
        CFRetain(cf::toBundleRef(factory->bundle));
      }
    }
  });
}

// 'CFPlugInRemoveInstanceForFactory()' - Count one instance less. Removing more than
// were added is ignored. When the last goes, the bundle held for it is released; its
// executable is closed later, because the caller is usually the plug-in's own code.
void CFPlugInRemoveInstanceForFactory(CFUUIDRef factoryID) {
  if (!factoryID || CFGetTypeID(factoryID) != CFUUIDGetTypeID()) return;
  cf::guarded([&] {
    auto& all = registry().instances;
    auto found = all.find(keyOf(factoryID));
    if (found == all.end() || found->second.count == 0) return;
    if (--found->second.count > 0) return;
    cf::Bundle* held = found->second.heldBundle;
    all.erase(found);
    if (held) {
      cf::DeferExecutableClosing defer;
      CFRelease(cf::toBundleRef(held));
    }
  });
}

CFIndex PTGetInstanceCountForFactory(CFUUIDRef factoryID) {
  if (!factoryID || CFGetTypeID(factoryID) != CFUUIDGetTypeID()) return 0;
  return cf::guarded<CFIndex>(0, [&] {
    auto& all = registry().instances;
    auto found = all.find(keyOf(factoryID));
    return found == all.end() ? CFIndex{0} : found->second.count;
  });
}
