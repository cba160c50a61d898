// Lifecycle.cpp - the pane's record: creation with its defaults, Prologue, Open, Close
// and Terminate.
#include <Carbon/Carbon.h>

#include "JobRoutingContext.h"
#include "Localized.h"
#include "PDEUseResFile.h"
#include "PaneEntries.h"
#include "PaneMemory.h"
#include "PrintButtonCheck.h"

OSStatus InitContext(JobRoutingContextPtr* context) {
  if (!context) return kPMNoPDEContext;
  auto* record = static_cast<JobRoutingContextPtr>(PaneAllocateZeroed(sizeof(JobRoutingContext)));
  *context = record;
  if (!record) return kPMNoPDEContext;
  record->theResFile = -1;
  record->encoding = kCFStringEncodingASCII;

  // Find our bundle and open its resource map. Opening a map makes it current; the
  // host's current file is put back, and the entry points switch for their duration.
  OSStatus status = kPMGeneralError;
  CFBundleRef bundle = CFBundleGetBundleWithIdentifier(CFSTR(kJobRoutingBundleID));
  if (bundle) {
    SInt16 current = CurResFile();
    SInt16 refNum = CFBundleOpenBundleResourceMap(bundle);
    if (refNum != -1) {
      record->theResFile = refNum;
      status = noErr;
      UseResFile(current);
    }
  }
  record->theBundleRef = bundle;
  return status;
}

OSStatus Prologue(PMPDEContext* context, OSType* creator, CFStringRef* userOptionKind, CFStringRef* title,
                  UInt32* maxH, UInt32* maxV) {
  if (!context || !creator || !userOptionKind || !title || !maxH || !maxV) return kPMNoPDEContext;
  JobRoutingContextPtr record = nullptr;
  if (InitContext(&record) != noErr) {
    // InitContext fails only before a resource map is open: free the record, if any.
    PaneFree(record);
    return kPMNoPDEContext;
  }
  PDE_UseResFile useResFile(record->theResFile);

  *context = reinterpret_cast<PMPDEContext>(record);
  *maxH = kPaneMaxH;
  *maxV = kPaneMaxV;
  // The caller owns the title; we keep no reference to it.
  cf::CFRef<CFStringRef> localizedTitle = CopyLocalized(record->theBundleRef, CFSTR("Job Routing"));
  if (localizedTitle) *title = localizedTitle.release();
  *userOptionKind = CFSTR(kJobRoutingKind);
  *creator = kPlugInCreator;
  return noErr;
}

OSStatus Open(PMPDEContext context) {
  JobRoutingContextPtr record = ContextFromPDE(context);
  if (!record) return kPMNoPDEContext;
  PDE_UseResFile useResFile(record->theResFile);
  return noErr;
}

OSStatus Close(PMPDEContext context) {
  JobRoutingContextPtr record = ContextFromPDE(context);
  if (!record) return kPMNoPDEContext;
  PDE_UseResFile useResFile(record->theResFile);
  return noErr;
}

namespace {

// 'DisposeRoutine()' - Dispose of a handler routine held in a record field, if any.
void DisposeRoutine(EventHandlerUPP& routine) {
  if (routine) DisposeEventHandlerUPP(routine);
  routine = nullptr;
}

// 'RemoveInstallation()' - Remove a handler's installation held in a record field, if any.
void RemoveInstallation(EventHandlerRef& installation) {
  if (installation) RemoveEventHandler(installation);
  installation = nullptr;
}

// 'DetachKeyFilter()' - Take the key filter off a field of the pane, if it still exists.
void DetachKeyFilter(ControlRef field) {
  ControlKeyFilterUPP none = nullptr;
  if (field) SetControlData(field, 0, kControlEditTextKeyFilterTag, sizeof none, &none);
}

// 'ReleaseField()' - Release a CF reference held in a record field, if any.
template <typename T>
void ReleaseField(T& field) {
  if (field) CFRelease(field);
  field = nullptr;
}

}  // namespace

OSStatus Terminate(PMPDEContext context, OSStatus /*status*/) {
  JobRoutingContextPtr record = ContextFromPDE(context);
  if (!record) return kPMNoPDEContext;
  record->thisPrintSession = nullptr;

  // Handler routines. The Print-button check works on this record: it is removed from
  // the Print button before its routine goes.
  DisposeRoutine(record->myControlHandler);
  RemovePrintButtonCheck(record);
  DisposeRoutine(record->PrintButtonHandler);
  RemoveInstallation(record->PastePreventHandlerRef);
  DisposeRoutine(record->PastePreventHandler);
  RemoveInstallation(record->UserNamePasteHandlerRef);
  DisposeRoutine(record->UserNamePasteHandler);

  // The fields stay with the user pane, which the printing system may keep after it has
  // unloaded our code: nothing of ours may be called from them any more.
  DetachKeyFilter(record->UserNameFieldControl);
  DetachKeyFilter(record->PrivateCodeFieldControl);

  // The radio buttons, then the Print To control; fields and labels stay with the pane.
  for (ControlRef& button : record->printToControls) {
    if (button) DisposeControl(button);
    button = nullptr;
  }
  if (record->printToGroupControl) DisposeControl(record->printToGroupControl);
  record->printToGroupControl = nullptr;

  // What the record owns of the platform's objects.
  ReleaseField(record->PPDPrintToArrayRef);
  ReleaseField(record->ptDefault);
  ReleaseField(record->PINCount);
  ReleaseField(record->lowPIN);
  ReleaseField(record->hiPIN);

  if (record->theResFile != -1) {
    CFBundleRef bundle = CFBundleGetBundleWithIdentifier(CFSTR(kJobRoutingBundleID));
    if (bundle) CFBundleCloseBundleResourceMap(bundle, record->theResFile);
    record->theResFile = -1;
  }
  PaneFree(record);
  return noErr;
}
