// PlugInTest.cpp - plug-ins: factories and types from the Info.plist, instances made by
// the factory function found by name, instance counting, and the executable staying
// loaded while an instance lives.
#include <dlfcn.h>

#include "LiveObjectTest.h"
#include "TempBundle.h"

using cf::CFRef;

namespace {

// Drives the plug-in calls against one prebuilt bundle and checks three things that hang together:
// which factories a type has, how many instances a factory has, and whether the executable is
// mapped. Tests that need a living plug-in hold the result of Create, ask a factory for an
// instance and give it back through Release, reading the count in between. Factories and counts
// are looked up by UUID, not through a plug-in object, so they are state of the whole process. A
// test that left an instance behind would therefore disturb the ones after it.
const char kExecutable[] = TEST_PLUGIN_BUNDLE "/Contents/Linux/TestPlugIn.so";

// CFUUIDCreateFromString wants a CFString, so a temporary one is made here and released on return;
// the caller owns the UUID.
CFRef<CFUUIDRef> UUID(const char* text) {
  auto string = CFRef<CFStringRef>::adopt(CFStringCreateWithCString(nullptr, text, kCFStringEncodingASCII));
  return CFRef<CFUUIDRef>::adopt(CFUUIDCreateFromString(nullptr, string.get()));
}

// Whether the test plug-in's executable is mapped in this process now.
bool ExecutableLoaded() {
  // RTLD_NOLOAD gives a handle only if the object is already mapped, so asking does not load it.
  // The handle adds a reference, and without the dlclose the question itself would keep the
  // executable mapped.
  void* handle = dlopen(kExecutable, RTLD_LAZY | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

class PlugInTest : public LiveObjectTest {
 protected:
  // These must agree with the test plug-in's Info.plist, which lists both factories for this type.
  // Only factory_ can make an instance; the function named for missingFunction_ is not found.
  CFRef<CFUUIDRef> type_ = UUID("0F3E9B7A-1C2D-4B5E-8F60-7A8B9C0D1E01");
  CFRef<CFUUIDRef> factory_ = UUID("6A1F0C2E-5B7D-4E8A-9C3B-2D4F6E8A0B11");
  CFRef<CFUUIDRef> missingFunction_ = UUID("6A1F0C2E-5B7D-4E8A-9C3B-2D4F6E8A0B22");

  static CFRef<CFPlugInRef> Create() {
    return CFRef<CFPlugInRef>::adopt(CFPlugInCreate(nullptr, TempBundle::urlFor(TEST_PLUGIN_BUNDLE).get()));
  }
  // An instance points to a pointer to its function table, the COM layout, so the table is read
  // through it and the instance is passed again as the argument. The result is the number of
  // references left.
  static ULONG Release(void* instance) { return (*static_cast<IUnknownVTbl**>(instance))->Release(instance); }
  // Any later bundle creation closes executables whose closing had to wait.
  static void Settle() {
    // The path need not exist: the attempt at creating a bundle is all that is wanted.
    auto none = CFRef<CFBundleRef>::adopt(CFBundleCreate(nullptr, TempBundle::urlFor("/nonexistent").get()));
  }
};

TEST_F(PlugInTest, FindsTheFactoriesDeclaredForAType) {
  {
    // A type without factories gives an empty array; null is the answer only for a null type,
    // checked at the end.
    auto none = CFRef<CFArrayRef>::adopt(CFPlugInFindFactoriesForPlugInType(type_.get()));
    ASSERT_TRUE(none);
    EXPECT_EQ(CFArrayGetCount(none.get()), 0);
  }
  auto plugIn = Create();
  ASSERT_TRUE(plugIn);
  // The plug-in is its own bundle, which is why the other tests hand a CFPlugInRef to CFBundle
  // calls.
  EXPECT_EQ(CFPlugInGetBundle(plugIn.get()), plugIn.get());
  auto factories = CFRef<CFArrayRef>::adopt(CFPlugInFindFactoriesForPlugInType(type_.get()));
  // The third UUID of the type names no declared factory and is left out.
  ASSERT_EQ(CFArrayGetCount(factories.get()), 2);
  EXPECT_TRUE(CFEqual(CFArrayGetValueAtIndex(factories.get(), 0), factory_.get()));
  // Listed although its function cannot be found: the search by type does not reveal that, only
  // the attempt to make an instance does.
  EXPECT_TRUE(CFEqual(CFArrayGetValueAtIndex(factories.get(), 1), missingFunction_.get()));
  auto otherType = UUID("00000000-0000-0000-0000-000000000001");
  auto noneForOther = CFRef<CFArrayRef>::adopt(CFPlugInFindFactoriesForPlugInType(otherType.get()));
  EXPECT_EQ(CFArrayGetCount(noneForOther.get()), 0);
  EXPECT_EQ(CFPlugInFindFactoriesForPlugInType(nullptr), nullptr);
}

TEST_F(PlugInTest, FactoriesGoWithTheirBundle) {
  { auto plugIn = Create(); }
  // The block above dropped the only reference to the plug-in, so its factories must be gone.
  auto factories = CFRef<CFArrayRef>::adopt(CFPlugInFindFactoriesForPlugInType(type_.get()));
  EXPECT_EQ(CFArrayGetCount(factories.get()), 0);
  EXPECT_EQ(CFPlugInInstanceCreate(nullptr, factory_.get(), type_.get()), nullptr);
}

TEST_F(PlugInTest, InstanceIsMadeByTheNamedFunctionAndCounted) {
  auto plugIn = Create();
  EXPECT_EQ(PTGetInstanceCountForFactory(factory_.get()), 0);
  void* first = CFPlugInInstanceCreate(nullptr, factory_.get(), type_.get());
  ASSERT_NE(first, nullptr);
  void* second = CFPlugInInstanceCreate(nullptr, factory_.get(), type_.get());
  EXPECT_EQ(PTGetInstanceCountForFactory(factory_.get()), 2);
  EXPECT_TRUE(CFBundleIsExecutableLoaded(plugIn.get()));

  // The plug-in's own count, read through a function in its executable, is set against the count
  // kept for the factory. plugIn has to outlive the last call, because the pointer leads into that
  // executable.
  auto liveInstances = reinterpret_cast<int (*)()>(
      CFBundleGetFunctionPointerForName(plugIn.get(), CFSTR("TestPlugInLiveInstances")));
  ASSERT_NE(liveInstances, nullptr);
  EXPECT_EQ(liveInstances(), 2);

  Release(first);
  EXPECT_EQ(PTGetInstanceCountForFactory(factory_.get()), 1);
  Release(second);
  EXPECT_EQ(PTGetInstanceCountForFactory(factory_.get()), 0);
  EXPECT_EQ(liveInstances(), 0);
}

TEST_F(PlugInTest, NoInstanceForAWrongTypeAnUnknownFactoryOrAMissingFunction) {
  auto plugIn = Create();
  auto unknown = UUID("11111111-2222-3333-4444-555555555555");
  EXPECT_EQ(CFPlugInInstanceCreate(nullptr, factory_.get(), unknown.get()), nullptr);  // the factory refuses
  EXPECT_EQ(CFPlugInInstanceCreate(nullptr, unknown.get(), type_.get()), nullptr);
  EXPECT_EQ(CFPlugInInstanceCreate(nullptr, missingFunction_.get(), type_.get()), nullptr);
  EXPECT_EQ(CFPlugInInstanceCreate(nullptr, nullptr, type_.get()), nullptr);
  EXPECT_EQ(CFPlugInInstanceCreate(nullptr, factory_.get(), nullptr), nullptr);
  EXPECT_EQ(CFBundleGetFunctionPointerForName(plugIn.get(), CFSTR("NoSuchFunction")), nullptr);
  // A refused creation must leave no count behind, or the executable would be held for an instance
  // that does not exist.
  EXPECT_EQ(PTGetInstanceCountForFactory(factory_.get()), 0);
}

TEST_F(PlugInTest, ExecutableStaysLoadedWhileAnInstanceLives) {
  // An earlier test may have left a close waiting; settling first makes the checks below speak for
  // this test alone.
  Settle();
  ASSERT_FALSE(ExecutableLoaded());
  auto plugIn = Create();
  void* instance = CFPlugInInstanceCreate(nullptr, factory_.get(), type_.get());
  ASSERT_NE(instance, nullptr);

  // Neither unloading nor releasing the plug-in takes the code away from the instance.
  CFBundleUnloadExecutable(plugIn.get());
  EXPECT_TRUE(CFBundleIsExecutableLoaded(plugIn.get()));
  plugIn.reset();
  Settle();
  EXPECT_TRUE(ExecutableLoaded());

  // The instance's own Release unregisters it; that must return into loaded code.
  EXPECT_EQ(Release(instance), 0u);
  EXPECT_EQ(PTGetInstanceCountForFactory(factory_.get()), 0);
  // The close waits for the next bundle creation, so the mapping is looked at only after this.
  Settle();
  EXPECT_FALSE(ExecutableLoaded());
}

TEST_F(PlugInTest, UnloadWithoutInstancesClosesTheExecutable) {
  Settle();
  auto plugIn = Create();
  EXPECT_TRUE(CFBundleLoadExecutable(plugIn.get()));
  EXPECT_TRUE(CFBundleLoadExecutable(plugIn.get()));  // twice is harmless
  EXPECT_TRUE(ExecutableLoaded());
  // One unload undoes both loads, and with no instance counted it takes effect at once, without
  // Settle.
  CFBundleUnloadExecutable(plugIn.get());
  EXPECT_FALSE(CFBundleIsExecutableLoaded(plugIn.get()));
  EXPECT_FALSE(ExecutableLoaded());
}

TEST_F(PlugInTest, CountsInstancesOfFactoriesWithoutABundle) {
  auto id = UUID("AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE");
  CFPlugInAddInstanceForFactory(id.get());
  CFPlugInAddInstanceForFactory(id.get());
  EXPECT_EQ(PTGetInstanceCountForFactory(id.get()), 2);
  // Made from lower-case text, yet it lowers the same count from 2 to 1: the bytes of the UUID
  // decide, not its spelling.
  auto sameBytes = UUID("aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee");
  CFPlugInRemoveInstanceForFactory(sameBytes.get());
  EXPECT_EQ(PTGetInstanceCountForFactory(id.get()), 1);
  CFPlugInRemoveInstanceForFactory(id.get());
  CFPlugInRemoveInstanceForFactory(id.get());  // one more than added: ignored
  EXPECT_EQ(PTGetInstanceCountForFactory(id.get()), 0);
  // A null factory is accepted and counts nothing.
  CFPlugInAddInstanceForFactory(nullptr);
  CFPlugInRemoveInstanceForFactory(nullptr);
  EXPECT_EQ(PTGetInstanceCountForFactory(nullptr), 0);
}

TEST_F(PlugInTest, LoadFailureSaysWhy) {
  TempBundle folder("Broken.plugin", "<key>CFBundleExecutable</key><string>Broken</string>");
  // The file has to be where the executable is looked for, so that loading it is what fails and
  // the error can name it.
  folder.write("Contents/Linux/Broken.so", "not an ELF file");
  auto bundle = folder.create();
  CFStringRef error = nullptr;
  EXPECT_FALSE(CFBundleLoadExecutableAndReturnError(bundle.get(), &error));
  ASSERT_NE(error, nullptr);
  EXPECT_NE(TextOf(error).find("Broken.so"), std::string::npos) << TextOf(error);
  CFRelease(error);

  // This Info.plist names no executable, so there is nothing to load and no URL to give.
  TempBundle noExecutable("Plain.plugin", "<key>CFBundleIdentifier</key><string>x.y</string>");
  auto plain = noExecutable.create();
  EXPECT_FALSE(CFBundleLoadExecutable(plain.get()));
  EXPECT_EQ(CFBundleCopyExecutableURL(plain.get()), nullptr);
}

}  // namespace
