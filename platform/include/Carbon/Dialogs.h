/*
 * Dialogs.h - standard alerts and the system beep. Both go to the presenter that the
 * host installs (HostServices.h); without one they are recorded (PlatformTesting.h).
 */
#ifndef PLATFORM_DIALOGS_H
#define PLATFORM_DIALOGS_H

#include <Carbon/MacTypes.h>
#include <CoreFoundation/CFString.h>

CF_EXTERN_C_BEGIN

typedef SInt16 AlertType;
enum { kAlertStopAlert = 0, kAlertNoteAlert = 1, kAlertCautionAlert = 2, kAlertPlainAlert = 3 };
typedef SInt16 DialogItemIndex;
enum { kAlertStdAlertOKButton = 1, kAlertStdAlertCancelButton = 2 };
typedef struct OpaqueDialogPtr* DialogRef;
typedef void* ModalFilterUPP;

typedef struct AlertStdCFStringAlertParamRec {
  UInt32 version;
  Boolean movable;
  Boolean helpButton;
  CFStringRef defaultText;
  CFStringRef cancelText;
  CFStringRef otherText;
  SInt16 defaultButton;
  SInt16 cancelButton;
  UInt16 position;
  UInt32 flags;
} AlertStdCFStringAlertParamRec;

/* 'CreateStandardAlert()' - An alert holding its own references to the texts; param null
 * means one default button. */
CF_EXPORT OSStatus CreateStandardAlert(AlertType alertType, CFStringRef error, CFStringRef explanation,
                                       const AlertStdCFStringAlertParamRec* param, DialogRef* outAlert);
/* 'RunStandardAlert()' - Shows the alert modally until dismissed, then disposes of it. */
CF_EXPORT OSStatus RunStandardAlert(DialogRef inAlert, ModalFilterUPP filterProc,
                                    DialogItemIndex* outItemHit);
/* 'DisposeDialog()' - Give back an alert that was not run. */
CF_EXPORT void DisposeDialog(DialogRef theDialog);
CF_EXPORT void SysBeep(short duration);

CF_EXTERN_C_END

#endif
