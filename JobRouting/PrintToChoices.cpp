// PrintToChoices.cpp - the routing choices' fixed data and the routing table built from it.
#include "PrintToChoices.h"

#include <Carbon/Carbon.h>
#include <cfref/CFRef.h>

#include "RoutingNames.h"

namespace {

const PrintToChoice* Choices() {
  static const PrintToChoice choices[kPrintToChoiceCount] = {
      {1, CFSTR(ROUTING_PRINTTO_PRINTER), CFSTR("Printer"), false, false},
      {2, CFSTR(ROUTING_PRINTTO_CONF), CFSTR("Confidential Print"), true, true},
      {3, CFSTR(ROUTING_PRINTTO_REPEAT), CFSTR("Repeat Print"), true, false},
      {4, CFSTR(ROUTING_PRINTTO_RESERVE), CFSTR("Reserve Print"), true, false},
      {5, CFSTR(ROUTING_PRINTTO_VERIFY), CFSTR("Verify Print"), true, false},
  };
  return choices;
}

}  // namespace

const PrintToChoice* GetPrintToChoice(SInt16 routingIndex) {
  if (routingIndex < 0 || routingIndex >= kPrintToChoiceCount) return nullptr;
  return &Choices()[routingIndex];
}

CFMutableArrayRef CreateRoutingTable() {
  cf::CFRef<CFMutableArrayRef> table = cf::CFRef<CFMutableArrayRef>::adopt(
      CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks));
  if (!table) return nullptr;
  for (SInt16 i = 0; i < kPrintToChoiceCount; ++i) {
    const PrintToChoice* choice = GetPrintToChoice(i);
    // The order must match the kKeyInfo positions, since a row carries no keys: title, ticket
    // value, translation, forbidden flag.
    const void* row[kKeyInfoCount] = {choice->title, choice->ticketValue, CFSTR("No translation"),
                                      CFSTR("False")};
    cf::CFRef<CFArrayRef> info = cf::CFRef<CFArrayRef>::adopt(
        CFArrayCreate(kCFAllocatorDefault, row, kKeyInfoCount, &kCFTypeArrayCallBacks));
    // A row that cannot be made leaves the table short; readers check each row.
    if (info) CFArrayAppendValue(table.get(), info.get());
  }
  return table.release();
}

void SetRoutingIndex(JobRoutingContextPtr context, SInt16 routingIndex) {
  if (context->ptDefault) CFRelease(context->ptDefault);
  // If no number can be made, ptDefault ends up null, and GetRoutingIndex then answers with its
  // fallback.
  context->ptDefault = CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt16Type, &routingIndex);
}

SInt16 GetControlRoutingIndex(JobRoutingContextPtr context) {
  if (!context || !IsControlActive(context->printToGroupControl)) return -1;
  return static_cast<SInt16>(GetControlValue(context->printToGroupControl) - 1);
}

SInt16 GetRoutingIndex(CFNumberRef number, SInt16 fallback) {
  SInt16 value = fallback;
  // The read also fails when the number does not fit, so 70000 gives the fallback, not a truncated
  // index. A fitting value such as 9 is returned unchecked, and GetPrintToChoice answers it with
  // null.
  if (!number || !CFNumberGetValue(number, kCFNumberSInt16Type, &value)) return fallback;
  return value;
}

bool IsForbiddenFlag(CFStringRef flag) {
  return flag && CFStringCompare(flag, CFSTR("True"), 0) == kCFCompareEqualTo;
}
