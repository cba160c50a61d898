// Secrets.h - which routing entries are secrets.
//
// A secret never becomes a job option or a job attribute (the print server answers those
// to anyone who asks), never appears in a message, a log or a preset. The Confidential
// Print PIN travels only as the IPP job-password, and only for a Confidential job.
#pragma once

#include <string_view>

namespace routing {

// 'IsSecretEntry()' - True for an entry that holds a secret: JRHOLDKEY, the PIN.
bool IsSecretEntry(std::string_view name);

}  // namespace routing
