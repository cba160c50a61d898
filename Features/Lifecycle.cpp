// Lifecycle.cpp - the pane's record: Prologue, Open, Close and Terminate.
#include <Carbon/Carbon.h>
#include <cfref/CFRef.h>

#include <new>

#include "FeaturesContext.h"
#include "KeySetInfo.h"
#include "PrintCheck.h"

namespace features {

// Creates and destroys the record that every other call of the pane works on. Prologue allocates
// it and hands it out as the opaque context, Open and Close only check that it is there, and
// Terminate frees it, after which the context must not be used. The record starts zeroed, so
// Terminate can tell by null which parts Initialize made and also works when Initialize never ran
// or stopped early.
OSStatus Prologue(PMPDEContext* context, OSType* creator, CFStringRef* userOptionKind, CFStringRef* title,
                  UInt32* maxH, UInt32* maxV) {
  if (!context || !creator || !userOptionKind || !title || !maxH || !maxV) return kFeaturesNoContext;
  CFBundleRef bundle = CFBundleGetBundleWithIdentifier(CFSTR(kFeaturesBundleID));
  if (!bundle) return kFeaturesNoContext;
  auto* record = new (std::nothrow) FeaturesContext{};
  if (!record) return kFeaturesNoContext;
  record->bundle = bundle;

  *context = reinterpret_cast<PMPDEContext>(record);
  *creator = kFeaturesCreator;
  *userOptionKind = CFSTR(kFeaturesKind);
  // The caller owns the title.
  CFStringRef key = CFSTR("Printer Features");
  if (CFStringRef localized = CFBundleCopyLocalizedString(bundle, key, key, nullptr)) *title = localized;
  *maxH = kFeaturesMaxH;
  *maxV = kFeaturesMaxV;
  return noErr;
}

OSStatus Open(PMPDEContext context) {
  return ContextFromPDE(context) ? OSStatus{noErr} : OSStatus{kFeaturesNoContext};
}

OSStatus Close(PMPDEContext context) {
  return ContextFromPDE(context) ? OSStatus{noErr} : OSStatus{kFeaturesNoContext};
}

OSStatus Terminate(PMPDEContext context, OSStatus) {
  FeaturesContext* record = ContextFromPDE(context);
  if (!record) return kFeaturesNoContext;
  // The handler works on this record: it goes first. The controls belong to the user pane.
  RemovePrintCheck(record);
  if (record->hitHandler) RemoveEventHandler(record->hitHandler);
  // The routine may be disposed of only once no installed handler can call it, hence after
  // RemoveEventHandler.
  if (record->hitRoutine) DisposeEventHandlerUPP(record->hitRoutine);
  if (record->keySets) CFRelease(record->keySets);
  delete record->walk;
  delete record;
  return noErr;
}

}  // namespace features
