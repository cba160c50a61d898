// PINRules.h - the printer's Confidential Print PIN rules, as the pane reads them.
#pragma once

#include <cups/ppd.h>

#include <string>
#include <string_view>

namespace kvfilter {

struct PINRules {
  int length = 4;   // "KVCountPIN": one decimal digit
  char low = '1';   // "KVlowPINchar": one printable ASCII character
  char high = '6';  // "KVhiPINchar": one printable ASCII character
};

// 'ReadPINRules()' - The PPD's "KVCountPIN", "KVlowPINchar" and "KVhiPINchar" (ppd may be
// null). As in the pane, a rule that is missing or not one digit / one printable ASCII
// character keeps its default (4 characters from "1" to "6"); the first listing counts.
PINRules ReadPINRules(ppd_file_t* ppd);

// 'IsPINAllowed()' - True when pin has exactly the rules' length, every character lies
// between the lowest and highest PIN character, and none could end a PJL string.
bool IsPINAllowed(std::string_view pin, const PINRules& rules);

// 'DescribePINRules()' - "4 characters from 1 to 6", for messages (never the PIN itself).
std::string DescribePINRules(const PINRules& rules);

}  // namespace kvfilter
