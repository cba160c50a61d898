// JobRoutingContext.h - the pane's record, kept between the printing system's calls.
#pragma once

#include <PrintCore/PMPrintingDialogExtensions.h>

#define kJobRoutingBundleID "com.korvane.print.pde.JobRouting"
#define kJobRoutingKind "com.korvane.print.pde.JobRoutingKind"
enum { kPlugInCreator = 'pde ', kPaneMaxH = 150, kPaneMaxV = 186, kPrintToChoiceCount = 5 };
enum { kPMNoPDEContext = -9530, kPMPDERefused = -9533, kPMSyncNoContext = -30879 };

struct JobRoutingContext {
  SInt16 theResFile;                                // the bundle's resource map, -1 while none is open
  ControlRef parentUserPane;                        // the user pane the printing system gave us
  CFStringEncoding encoding;                        // the system's string encoding (not read)
  CFBundleRef theBundleRef;                         // our bundle (borrowed): localized strings
  ControlRef printButton;                           // the dialog's default (Print) button
  PMPrintSession thisPrintSession;                  // borrowed
  EventHandlerUPP myControlHandler;                 // routing choice handler on the Print To control
  EventHandlerUPP PrintButtonHandler;               // Print-button check
  EventHandlerUPP PastePreventHandler;              // paste guard on the PIN field
  CFMutableArrayRef PPDPrintToArrayRef;             // the routing table (owned)
  MenuRef PrintToMenuRef;                           // never set
  ControlRef printToGroupControl;                   // the Print To radio group (owned)
  ControlRef printToControls[kPrintToChoiceCount];  // its radio buttons (owned)
  CFNumberRef ptDefault;                            // routing index, SInt16 (owned), null until built
  ControlRef UserNameFieldControl;
  ControlRef UserNameFieldStatic;
  CFStringRef UserNameFieldText;  // always null
  ControlRef PrivateCodeFieldControl;
  ControlRef PrivateCodeFieldStatic;
  CFStringRef PrivateCodeFieldText;  // borrowed from the ticket while loading the PIN
  CFStringRef PINCount;              // PIN rules (owned)
  CFStringRef lowPIN;
  CFStringRef hiPIN;
  // The installation of the Print-button check, kept so Terminate can remove it before
  // the record it works on is freed.
  EventHandlerRef PrintButtonHandlerRef;
  // The paste guard's installation on the PIN field, removed by Terminate: the field
  // stays with the user pane, which may outlive the bundle's code.
  EventHandlerRef PastePreventHandlerRef;
  // Paste into the user-name field, held to the field's rules, and its installation.
  EventHandlerUPP UserNamePasteHandler;
  EventHandlerRef UserNamePasteHandlerRef;
};
typedef JobRoutingContext* JobRoutingContextPtr;

// 'InitContext()' - A new record with its defaults and the bundle's resource map open,
// stored through context (null without memory). 0, -9530 (no memory) or -30870 (no map).
OSStatus InitContext(JobRoutingContextPtr* context);

// 'ContextFromPDE()' - The record that a PMPDEContext carries.
inline JobRoutingContextPtr ContextFromPDE(PMPDEContext context) {
  return reinterpret_cast<JobRoutingContextPtr>(context);
}
