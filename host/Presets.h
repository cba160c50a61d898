// Presets.h - saved routing choices: the Print To value and the user name, never the PIN.
//
// A preset is an XML property list: a dictionary with the string entries "PrintTo" and
// "JRUSERNAME", the keys of the pane's print-settings ticket entries.
#pragma once

#include <PrintCore/PMCore.h>

#include <string>

namespace host {

inline constexpr const char* kJobRoutingClient = "JobRouting";

// 'LoadPreset()' - Read the preset at path and write its entries into ticket under the
// client "JobRouting", as the pane itself would have. Entries other than the two above
// (a PIN put into the file by hand included) are ignored. False with a reason.
bool LoadPreset(const std::string& path, PMTicketRef ticket, std::string& error);

// 'SavePreset()' - Save the ticket's "PrintTo" and "JRUSERNAME" entries to path
// (replaced whole, mode 0600). False with a reason.
bool SavePreset(const std::string& path, PMTicketRef ticket, std::string& error);

// 'WriteTicketFile()' - Write the ticket's string entries as an XML property list to
// path, mode 0600 (it holds the PIN). False with a reason.
bool WriteTicketFile(const std::string& path, PMTicketRef ticket, std::string& error);

}  // namespace host
