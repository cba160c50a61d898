// Presets.h - saved dialog settings: every pane's print-settings entries, never a secret.
//
// A preset is an XML property list: a dictionary of the ticket's string entries, key to
// value, whichever pane wrote them. Ticket entries are found by key, so that a pane reads
// its entries back whoever put them there; the host writes them as its own client.
#pragma once

#include <PrintCore/PMCore.h>

#include <string>

namespace host {

// 'BreaksFieldRule()' - Why value cannot go into key's field ("" when it can, or when no
// field takes key): an entry that loads into a pane's field obeys the field's rules.
std::string BreaksFieldRule(const std::string& key, CFStringRef value);

// 'LoadPreset()' - Read the preset at path and write its string entries into ticket, as
// the panes themselves would have. Secret entries (a PIN put into the
// file by hand) are ignored. False with a reason.
bool LoadPreset(const std::string& path, PMTicketRef ticket, std::string& error);

// 'SavePreset()' - Save every client's entries of the ticket but the secret ones to path
// (replaced whole, mode 0600). False with a reason.
bool SavePreset(const std::string& path, PMTicketRef ticket, std::string& error);

// 'WriteTicketFile()' - Write the ticket's string entries as an XML property list to
// path, mode 0600 (it holds the PIN). False with a reason.
bool WriteTicketFile(const std::string& path, PMTicketRef ticket, std::string& error);

}  // namespace host
