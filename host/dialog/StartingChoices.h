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

#include <map>
#include <string>

#include "JobOptions.h"

namespace host {

// 'SeedTicket()' - Write the entries that options ask for into ticket under the host's
// client; ppd (the session's, may be null) maps lp's names and tells PPD options, and
// has its default marks again on return. withSecret: a job-password in options is the
// PIN (only the command line's, never a saved one). derived receives the PPD entries
// that only lp's names gave (keyword -> choice): while a pane leaves such an entry as it
// is, lp's name says the same and goes alone, as lp sends it; a changed one goes too,
// and a PPD option wins over lp's name when libcups marks them. False with a reason (an
// entry that breaks a field's rule, a ticket that refuses an entry).
bool SeedTicket(const OptionList& options, void* ppd, PMTicketRef ticket, bool withSecret,
                std::map<std::string, std::string>& derived, std::string& error);

}  // namespace host
