// PrintToChoices.h - the five routing choices, the routing table and the routing index.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

#include "JobRoutingContext.h"

// One routing choice: its Print To control value, ticket value, title and the fields it needs.
struct PrintToChoice {
  SInt16 controlValue;      // 1 to 5
  CFStringRef ticketValue;  // "JRPrinter", "JRConf", ...
  CFStringRef title;        // development-language title, also its localization key
  bool needsUserName;
  bool needsPIN;
};

enum { kRadioGroupResID = 7120, kFirstRadioButtonResID = 7121 };
// Positions in a keyword info array (routing table row).
enum {
  kKeyInfoMain = 0,
  kKeyInfoOption = 1,
  kKeyInfoTranslation = 2,
  kKeyInfoForbidden = 3,
  kKeyInfoCount = 4
};

// 'GetPrintToChoice()' - The choice of routing index 0 to 4, or null for any other index.
const PrintToChoice* GetPrintToChoice(SInt16 routingIndex);
// 'CreateRoutingTable()' - A new growable array of five keyword info arrays, or null.
CFMutableArrayRef CreateRoutingTable();
// 'SetRoutingIndex()' - Replace the record's ptDefault with a new SInt16 number.
void SetRoutingIndex(JobRoutingContextPtr context, SInt16 routingIndex);
// 'GetControlRoutingIndex()' - The routing index that the Print To control shows now (its
// value less one), whether or not ptDefault has caught up; -1 without an active control.
SInt16 GetControlRoutingIndex(JobRoutingContextPtr context);
// 'GetRoutingIndex()' - The integer held in number, or fallback when it cannot be read.
SInt16 GetRoutingIndex(CFNumberRef number, SInt16 fallback);
// 'IsForbiddenFlag()' - True only for exactly "True".
bool IsForbiddenFlag(CFStringRef flag);
