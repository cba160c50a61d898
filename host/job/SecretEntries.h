// SecretEntries.h - the print-settings entries that are secrets, and how they travel.
//
// The ticket keeps every entry as the pane writes it (stored tickets rely on that), but a
// secret never becomes a job option: job options are job attributes, which the print
// server answers to anyone who asks. The Confidential Print PIN travels as the IPP
// job-password instead, which the server keeps to itself and hands only to the filter.
#pragma once

#include <cups/cups.h>

#include <string>
#include <string_view>

#include "RoutingNames.h"

namespace host {

// The entry that holds the Confidential Print PIN.
inline constexpr const char* kHoldKeyEntry = ROUTING_HOLDKEY_ENTRY;

// 'IsSecretEntry()' - True for a ticket entry or option that must never be shown, logged or
// sent as a job option (JRHOLDKEY, job-password; the routing contract's secrets).
bool IsSecretEntry(std::string_view name);

// 'RemoveSecretOptions()' - Remove every secret entry from the options; the new count.
int RemoveSecretOptions(int numOptions, cups_option_t** options);

}  // namespace host
