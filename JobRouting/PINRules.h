// PINRules.h - the PIN rules read from the printer's PPD, and the texts made from them.
#pragma once

#include <CoreFoundation/CoreFoundation.h>
#include <cfref/CFRef.h>
#include <cups/ppd.h>

#include "JobRoutingContext.h"

// 'LoadPINRules()' - Set the record's PINCount, lowPIN and hiPIN from the PPD's
// "KVCountPIN", "KVlowPINchar" and "KVhiPINchar" (ppd may be null), by the routing
// contract's PIN rule (PINRuleFromValues): a rule that is missing, or that is not one
// digit from 1 to 9 (count) or one printable ASCII character (low, high), takes its
// default "4", "1" or "6"; so do both characters when the lowest lies above the highest.
void LoadPINRules(JobRoutingContextPtr context, ppd_file_t* ppd);
// 'GetPINLength()' - The PIN length digit of the rules (0 to 9; 0 when unreadable).
CFIndex GetPINLength(JobRoutingContextPtr context);
// 'IsValidPIN()' - True when pin has exactly the PIN length and every character lies
// within the lowest and highest PIN characters; false without rules.
bool IsValidPIN(JobRoutingContextPtr context, CFStringRef pin);
// 'CreatePINLabelText()' - The localized PIN label for the rules (new), or null.
cf::CFRef<CFStringRef> CreatePINLabelText(JobRoutingContextPtr context);
// 'MakePINRuleTitle()' - The PIN field's 3-character title: length digit, lowest and
// highest character; false when a rule does not convert to ASCII.
bool MakePINRuleTitle(JobRoutingContextPtr context, Str255 title);
