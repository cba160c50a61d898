// PrintButtonCheck.h - the check made when the dialog's Print button is clicked.
#pragma once

#include <Carbon/Carbon.h>

#include "JobRoutingContext.h"

// 'printButtonEventHandler()' - For a hit on the record's Print button: when the choice
// that the Print To control shows needs a user name and it is blank, or a PIN that does
// not keep the rules (IsValidPIN), focus that field, show a stop alert and consume the
// click (0); otherwise let it go on (-9874).
OSStatus printButtonEventHandler(EventHandlerCallRef nextHandler, EventRef theEvent, void* useData);
// 'PostStopAlert()' - Show the localized myMessage in a stop alert until dismissed: 0 once
// it was shown, else why not (paramErr for no message, memFullErr, the alert's own status).
// The click that asked for it is consumed either way.
OSStatus PostStopAlert(CFStringRef myMessage, CFBundleRef theBundleRef);
// 'InstallPrintButtonCheck()' - Install the check on the record's Print button.
OSStatus InstallPrintButtonCheck(JobRoutingContextPtr context);
// 'RemovePrintButtonCheck()' - Remove the check's installation, if any.
void RemovePrintButtonCheck(JobRoutingContextPtr context);
