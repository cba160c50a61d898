// FeaturesContext.h - the Printer Features pane's record, kept between the printing
// system's calls, and the pane's identity.
#pragma once

#include <PrintCore/PMPrintingDialogExtensions.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>
#pragma GCC diagnostic pop

#include <unordered_map>

#include "OptionNeighbours.h"
#include "PPDOptionWalk.h"

#define kFeaturesBundleID "com.korvane.print.pde.PrinterFeatures"
#define kFeaturesKind "com.korvane.print.pde.PrinterFeaturesKind"
#define kFeaturesFactoryIDStr "6F1C2A8E-5B4D-4E0A-9C3B-7D2E8F10A4B6"
// The ticket client of the pane's entries: option keyword -> choice keyword.
#define kFeaturesClient "KorvaneFeatures"
enum { kFeaturesCreator = 'pde ', kFeaturesMaxH = 460, kFeaturesMaxV = 186 };
enum { kFeaturesNoContext = -9530, kFeaturesRefused = -9533, kFeaturesSyncNoContext = -30879 };
// Control IDs: the n-th shown option's check box has kFirstOptionControlID + 2n as its
// reference constant; a popup's menu has that ID + 1.
enum { kFirstOptionControlID = 2000 };

namespace features {

struct FeaturesContext {
  CFBundleRef bundle;          // ours (borrowed): localized strings
  PMPrintSession session;      // borrowed
  ControlRef parentUserPane;   // the user pane the printing system gave us
  ppd_file_t* ppd;             // the session's PPD (borrowed); its marks are the pane's state
  CFMutableArrayRef keySets;   // KeySetInfo per shown option, by value (owned)
  ControlRef emptyText;        // "no further options" text, or null
  EventHandlerUPP hitRoutine;  // control-hit handler on the user pane
  EventHandlerRef hitHandler;
  ControlRef widthField;  // a custom page size's fields and labels, or null
  ControlRef widthLabel;
  ControlRef heightField;
  ControlRef heightLabel;
  ControlRef printButton;        // the dialog's default (Print) button, or null
  EventHandlerUPP printRoutine;  // the Print check on it
  EventHandlerRef printHandler;
  bool built;
  OptionNeighbours neighbours;  // which records a choice change touches
  tools::PPDOptionWalk* walk;   // on ppd from Initialize to Terminate (owned): the
                                // toolkit's constraint index is made once
  // Each record's control -> its position, made at the first choice (RecordOfControl).
  std::unordered_map<ControlRef, CFIndex> recordOfControl;
};

// 'ContextFromPDE()' - The record that a PMPDEContext carries.
inline FeaturesContext* ContextFromPDE(PMPDEContext context) {
  return reinterpret_cast<FeaturesContext*>(context);
}

// The pane's entries of the interface table.
OSStatus Prologue(PMPDEContext* context, OSType* creator, CFStringRef* userOptionKind, CFStringRef* title,
                  UInt32* maxH, UInt32* maxV);
OSStatus Initialize(PMPDEContext context, PMPDEFlags* flags, PMPDERef ref, ControlRef parentUserPane,
                    PMPrintSession printSession);
OSStatus Sync(PMPDEContext context, PMPrintSession printSession, Boolean syncDirection);
OSStatus GetSummaryText(PMPDEContext context, CFArrayRef* titleArray, CFArrayRef* summaryArray);
OSStatus Open(PMPDEContext context);
OSStatus Close(PMPDEContext context);
OSStatus Terminate(PMPDEContext context, OSStatus status);

}  // namespace features
