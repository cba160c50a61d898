// Secrets.h - which routing entries are secrets.
//
// A secret never becomes a job option or a job attribute (the print server answers those
// to anyone who asks), never appears in a message, a log or a preset. The Confidential
// Print PIN travels only as the IPP job-password, and only for a Confidential job.
#pragma once

#include <string_view>

namespace routing {

// 'IsSecretEntry()' - True for an entry or job option that holds the PIN: JRHOLDKEY (the
// pane's entry) and job-password (the IPP attribute that carries it), in any case of
// letters, as libcups finds option names.
bool IsSecretEntry(std::string_view name);

}  // namespace routing
