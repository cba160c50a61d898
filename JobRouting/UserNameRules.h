// UserNameRules.h - what the user-name field admits, typed or pasted, and when a name
// counts as given.
#pragma once

#include <CoreFoundation/CoreFoundation.h>
#include <cfref/CFRef.h>

#include "UserNameRule.h"

enum { kUserNameMaxLength = routing::kUserNameMaxLength };

// 'IsBlankUserName()' - True for a name that is empty or white space only (the routing
// contract's blanks, as the filter counts them): the printer's panel could not list a
// held job by it.
bool IsBlankUserName(CFStringRef name);
// 'CreateAdmittedText()' - The part of pasted that a field of limit UTF-16 units admits
// when it holds room units already taken (new): control characters and unpaired
// surrogates dropped, then cut at the limit on a character boundary. *dropped tells
// whether anything was left out. Null without memory.
cf::CFRef<CFStringRef> CreateAdmittedText(CFStringRef pasted, CFIndex taken, CFIndex limit, bool* dropped);
