// StartingChoices.h - what the user already chose (the destination's saved options, -o)
// as print-settings entries, put into the ticket before the panes are built, so that
// the panes start from it instead of from their own defaults.
//
// The panes read their entries by key: the Job Routing pane "PrintTo" and "JRUSERNAME"
// (and the PIN "JRHOLDKEY", which only -o job-password gives), the Printer Features pane
// each PPD option's keyword holding a choice keyword. lp's own names (media, sides,
// print-color-mode, ...) become PPD choices as libcups maps them when it marks a PPD.
#pragma once

#include <PrintCore/PMCore.h>

#include <string>

#include "JobOptions.h"

namespace host {

// 'SeedTicket()' - Write the entries that options ask for into ticket under the host's
// client; ppd (the session's, may be null) maps lp's names and tells PPD options, and
// has its default marks again on return. withSecret: a job-password in options is the
// PIN (only the command line's, never a saved one). An lp name and a PPD option that
// both reach the job agree, or the PPD option wins, as libcups marks them. False with a
// reason (an entry that breaks a field's rule, a ticket that refuses an entry).
bool SeedTicket(const OptionList& options, void* ppd, PMTicketRef ticket, bool withSecret,
                std::string& error);

}  // namespace host
