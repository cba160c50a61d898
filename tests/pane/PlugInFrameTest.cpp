// PlugInFrameTest.cpp - the factory, the identity protocol and the interface table, as
// the plug-in mechanism and the printing system reach them in the loaded bundle.
#include "PaneEntries.h"
#include "PaneHarness.h"
#include "PlugInInterface.h"

namespace panetest {
namespace {

// Checks the bundle's plug-in surface without opening a pane: the factory, the instance's identity
// methods and the interface table. The tests create instances through the platform's plug-in
// calls, obtain interfaces with QueryInterface, and then call through the function tables
// directly. Reference counts are read from the objects themselves, while InstanceCount tells
// whether the factory still has registered instances. Whatever a test creates it must also
// release, because the base fixture's TearDown compares the live object counts.
class PlugInFrame : public PaneTest {};

CFUUIDBytes BytesOf(const char* text) {
  auto uuid = cf::CFRef<CFUUIDRef>::adopt(CFUUIDCreateFromString(kCFAllocatorDefault, Str(text).get()));
  return CFUUIDGetUUIDBytes(uuid.get());
}

TEST_F(PlugInFrame, BundleDeclaresOurFactoryForTheDialogExtensionType) {
  auto factories = cf::CFRef<CFArrayRef>::adopt(CFPlugInFindFactoriesForPlugInType(typeID_.get()));
  ASSERT_TRUE(factories);
  EXPECT_TRUE(
      CFArrayContainsValue(factories.get(), CFRangeMake(0, CFArrayGetCount(factories.get())), FactoryID()));
}

TEST_F(PlugInFrame, FactoryMakesOneRegisteredInstanceForTheDialogExtensionType) {
  IUnknownInstance* instance = CreateInstance();
  ASSERT_TRUE(instance);
  EXPECT_EQ(instance->refCount, 1u);
  // The table is stored inside the instance, so it disappears together with it on the last
  // Release.
  EXPECT_EQ(instance->vtable, &instance->vtableStorage);
  EXPECT_EQ(instance->vtable->_reserved, nullptr);
  EXPECT_TRUE(CFEqual(instance->factoryID, FactoryID()));
  EXPECT_EQ(InstanceCount(), 1);
  EXPECT_EQ(instance->vtable->Release(instance), 0u);
  EXPECT_EQ(InstanceCount(), 0);
}

TEST_F(PlugInFrame, FactoryRefusesOtherTypes) {
  // An interface identifier is a well-formed UUID but not the type the factory serves, so only the
  // factory's own type check can turn it down.
  auto other = cf::CFRef<CFUUIDRef>::adopt(
      CFUUIDCreateFromString(kCFAllocatorDefault, CFSTR(kDialogExtensionIntfIDStr)));
  EXPECT_EQ(CFPlugInInstanceCreate(kCFAllocatorDefault, FactoryID(), other.get()), nullptr);
  EXPECT_EQ(InstanceCount(), 0);
}

TEST_F(PlugInFrame, QueryInterfaceAnswersIUnknownWithTheInstanceItself) {
  IUnknownInstance* instance = CreateInstance();
  ASSERT_TRUE(instance);
  LPVOID answer = nullptr;
  EXPECT_EQ(instance->vtable->QueryInterface(instance, CFUUIDGetUUIDBytes(IUnknownUUID), &answer), S_OK);
  EXPECT_EQ(answer, instance);
  // A successful query adds a reference for the caller, so this instance needs two releases.
  EXPECT_EQ(instance->refCount, 2u);

  // Count 2 released once: still registered; released again: gone.
  EXPECT_EQ(instance->vtable->Release(instance), 1u);
  EXPECT_EQ(InstanceCount(), 1);
  EXPECT_EQ(instance->vtable->Release(instance), 0u);
  EXPECT_EQ(InstanceCount(), 0);
}

TEST_F(PlugInFrame, QueryInterfaceRefusesUnknownInterfaces) {
  IUnknownInstance* instance = CreateInstance();
  ASSERT_TRUE(instance);
  // The non-null start value shows that a refusal really writes null to the answer.
  LPVOID answer = reinterpret_cast<LPVOID>(0x1);
  EXPECT_EQ(instance->vtable->QueryInterface(instance, BytesOf(kDialogExtensionTypeIDStr), &answer),
            E_NOINTERFACE);
  EXPECT_EQ(answer, nullptr);
  // The code is 0x80000004: as a signed 32-bit number, -2147483648 + 4 = -2147483644.
  EXPECT_EQ(static_cast<SInt32>(E_NOINTERFACE), -2147483644);
  EXPECT_EQ(instance->refCount, 1u);
  instance->vtable->Release(instance);
}

TEST_F(PlugInFrame, EachInterfaceRequestGivesANewObjectWithTheTenSlotsInOrder) {
  IUnknownInstance* instance = CreateInstance();
  ASSERT_TRUE(instance);
  PlugInIntf* first = CreateInterface(instance);
  PlugInIntf* second = CreateInterface(instance);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  EXPECT_NE(first->vtable, second->vtable);
  EXPECT_EQ(instance->refCount, 1u) << "an interface object holds no reference to the instance";
  // The cast depends on the bundle's object beginning with the layout of PlugInIntf, so that both
  // pointers share one address.
  auto* object = reinterpret_cast<JobRoutingPlugInInterface*>(first);
  EXPECT_EQ(object->refCount, 1u);

  // The slots hold the bundle's entries; compare them with the bundle's own table order
  // by calling through them.
  const PlugInIntfVTable* t = first->vtable;
  const void* slots[10] = {reinterpret_cast<const void*>(t->plugInHeader.Retain),
                           reinterpret_cast<const void*>(t->plugInHeader.Release),
                           reinterpret_cast<const void*>(t->plugInHeader.GetAPIVersion),
                           reinterpret_cast<const void*>(t->Prologue),
                           reinterpret_cast<const void*>(t->Initialize),
                           reinterpret_cast<const void*>(t->Sync),
                           reinterpret_cast<const void*>(t->GetSummaryText),
                           reinterpret_cast<const void*>(t->Open),
                           reinterpret_cast<const void*>(t->Close),
                           reinterpret_cast<const void*>(t->Terminate)};
  for (const void* slot : slots) EXPECT_NE(slot, nullptr);
  // The tables are separate copies, as checked above, but must hold the same functions in the same
  // slots.
  EXPECT_EQ(memcmp(first->vtable, second->vtable, sizeof(PlugInIntfVTable)), 0);
  // Slot by behaviour: the pane entries' null-context answers tell them apart.
  EXPECT_EQ(t->Open(0), kPMNoPDEContext);
  EXPECT_EQ(t->Close(0), kPMNoPDEContext);
  EXPECT_EQ(t->Terminate(0, noErr), kPMNoPDEContext);
  // Sync and Initialize each have their own answer to a null context, unlike the entries returning
  // kPMNoPDEContext, so either one in a wrong slot would show here.
  EXPECT_EQ(t->Sync(0, nullptr, false), kPMSyncNoContext);
  EXPECT_EQ(t->Initialize(0, nullptr, 0, nullptr, nullptr), kPMPDERefused);
  // Both outputs start non-null to prove that they are cleared even when the call reports an
  // error.
  CFArrayRef titles = reinterpret_cast<CFArrayRef>(0x1), values = reinterpret_cast<CFArrayRef>(0x1);
  EXPECT_EQ(t->GetSummaryText(0, &titles, &values), kPMNoPDEContext);
  EXPECT_EQ(titles, nullptr);
  EXPECT_EQ(values, nullptr);
  // Starting every field at 9 shows that all four are written.
  PMPlugInAPIVersion version = {9, 9, 9, 9};
  EXPECT_EQ(t->plugInHeader.GetAPIVersion(reinterpret_cast<PMPlugInHeaderInterface*>(first), &version),
            noErr);
  EXPECT_EQ(version.buildVersionMajor, 1u);
  EXPECT_EQ(version.buildVersionMinor, 0u);
  EXPECT_EQ(version.baseVersionMajor, 1u);
  EXPECT_EQ(version.baseVersionMinor, 0u);

  // The instance may go first: the interfaces are independent of it.
  instance->vtable->Release(instance);
  EXPECT_EQ(InstanceCount(), 0);
  for (PlugInIntf* intf : {first, second}) {
    auto* header = reinterpret_cast<PMPlugInHeaderInterface*>(intf);
    // Release takes the address of the holder's pointer and sets it to null. Here that is the
    // local header, so the loop's intf is left dangling and must not be used afterwards.
    EXPECT_EQ(intf->vtable->plugInHeader.Release(&header), noErr);
    EXPECT_EQ(header, nullptr);
  }
}

TEST_F(PlugInFrame, InterfaceRetainAndReleaseCountHolders) {
  IUnknownInstance* instance = CreateInstance();
  ASSERT_TRUE(instance);
  PlugInIntf* intf = CreateInterface(instance);
  ASSERT_TRUE(intf);
  auto* object = reinterpret_cast<JobRoutingPlugInInterface*>(intf);
  // Copied by value because the table goes with the interface object: header.Release is called
  // once more below, after the object has been freed.
  PMPlugInHeader header = intf->vtable->plugInHeader;
  EXPECT_EQ(header.Retain(reinterpret_cast<PMPlugInHeaderInterface*>(intf)), noErr);
  EXPECT_EQ(object->refCount, 2u);
  EXPECT_EQ(header.Retain(nullptr), noErr);

  // Two pointers to one object stand for its two holders. Each Release clears only the pointer it
  // is given, and the count goes from 2 to 1 and then to 0.
  auto* first = reinterpret_cast<PMPlugInHeaderInterface*>(intf);
  auto* second = reinterpret_cast<PMPlugInHeaderInterface*>(intf);
  EXPECT_EQ(header.Release(&first), noErr);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(object->refCount, 1u);
  EXPECT_EQ(header.Release(&second), noErr);  // frees it (ASan reports a double free or leak otherwise)
  EXPECT_EQ(second, nullptr);
  PMPlugInHeaderInterface* none = nullptr;
  // A holder whose pointer is already null is accepted and nothing is released.
  EXPECT_EQ(header.Release(&none), noErr);
  instance->vtable->Release(instance);
}

TEST_F(PlugInFrame, IdentityProtocolOnNullAndSpentInstances) {
  IUnknownInstance* instance = CreateInstance();
  ASSERT_TRUE(instance);
  // The copy lets the entries be called with a null instance, and does not depend on the
  // instance's own storage.
  IUnknownVTbl table = *instance->vtable;
  EXPECT_EQ(table.AddRef(nullptr), 0u);
  EXPECT_EQ(table.Release(nullptr), 0u);
  EXPECT_EQ(table.AddRef(instance), 2u);
  EXPECT_EQ(table.Release(instance), 1u);
  EXPECT_EQ(table.Release(instance), 0u);
  EXPECT_EQ(InstanceCount(), 0);
}

// Every allocation made by the factory and by QueryInterface fails in turn: no instance
// or interface is handed out half-made, nothing stays registered, nothing leaks.
TEST_F(PlugInFrame, NoMemoryAtAnyAllocationLeavesNothingBehind) {
  bool factorySucceeded = false;
  // Each pass moves the simulated failure one allocation further. If creation needed three
  // allocations, passes 1 to 3 would hit them and pass 4 would get through; the limit of 50 stops
  // a factory that keeps failing.
  for (CFIndex n = 1; n < 50 && !factorySucceeded; ++n) {
    PTFailAllocationAfter(n);
    IUnknownInstance* instance = CreateInstance();
    // Switched off before anything is checked, so that the checks themselves do not run short of
    // memory.
    PTFailAllocationAfter(0);
    if (!instance) {
      EXPECT_EQ(InstanceCount(), 0) << "allocation " << n;
      continue;
    }
    factorySucceeded = true;
    instance->vtable->Release(instance);
  }
  // Without this, a factory that failed on every pass would go unnoticed.
  EXPECT_TRUE(factorySucceeded);

  IUnknownInstance* instance = CreateInstance();
  ASSERT_TRUE(instance);
  // The identifier is made before any failure is armed, so the failures below fall within
  // QueryInterface.
  auto interfaceID = cf::CFRef<CFUUIDRef>::adopt(
      CFUUIDCreateFromString(kCFAllocatorDefault, CFSTR(kDialogExtensionIntfIDStr)));
  bool interfaceMade = false;
  for (CFIndex n = 1; n < 50 && !interfaceMade; ++n) {
    LPVOID answer = reinterpret_cast<LPVOID>(0x1);
    PTFailAllocationAfter(n);
    HRESULT status =
        instance->vtable->QueryInterface(instance, CFUUIDGetUUIDBytes(interfaceID.get()), &answer);
    PTFailAllocationAfter(0);
    // A query can end in three ways: S_OK with a null answer, an error with the answer cleared, or
    // a usable interface. The first two go on to the next allocation, the third ends the loop.
    if (status == S_OK && !answer) continue;  // no memory for the object or its table
    if (status != S_OK) {
      EXPECT_EQ(answer, nullptr);  // an identifier could not be made
      continue;
    }
    interfaceMade = true;
    auto* header = static_cast<PMPlugInHeaderInterface*>(answer);
    // The finished interface holds its own reference, separate from the instance's, so it is
    // released here and the instance after the loop.
    header->vtable->Release(&header);
  }
  EXPECT_TRUE(interfaceMade);
  instance->vtable->Release(instance);
}

}  // namespace
}  // namespace panetest
