// PINRule.h - the printer's Confidential Print PIN rule, read from its PPD.
//
// The pane reads it to build its PIN field and check the PIN at Print; the filter reads
// it to check the job's PIN. Both read it here, so that a PPD gives both the same rule.
#pragma once

#include <cups/ppd.h>

#include <string>
#include <string_view>

namespace routing {

// The PPD's main keywords of the rule.
#define ROUTING_PIN_COUNT_KEYWORD "KVCountPIN"
#define ROUTING_PIN_LOW_KEYWORD "KVlowPINchar"
#define ROUTING_PIN_HIGH_KEYWORD "KVhiPINchar"

struct PINRule {
  int count = 4;    // "KVCountPIN": the PIN's length, 1 to 9
  char low = '1';   // "KVlowPINchar": the lowest PIN character
  char high = '6';  // "KVhiPINchar": the highest PIN character, never below low
};

// 'PINRuleFromValues()' - The rule for the three keywords' values as the PPD lists them
// (null for a keyword it does not list). A count that is not one digit from 1 to 9 takes
// the default 4 (a PIN of no characters would send a Confidential job without one); a
// character that is not one printable ASCII character takes its default, 1 or 6; a range
// whose lowest character lies above its highest (it admits no PIN) takes both defaults.
PINRule PINRuleFromValues(const char* count, const char* low, const char* high);

// 'ReadPINRule()' - The rule of ppd (null: the defaults): the first listing of each
// keyword, a listing without a value counting as none, through PINRuleFromValues.
PINRule ReadPINRule(ppd_file_t* ppd);

// 'IsPINCharacter()' - True when c lies from the rule's lowest to its highest character
// and is not a quote, which could end the PJL string that carries the PIN.
bool IsPINCharacter(char32_t c, const PINRule& rule);

// 'IsPINAllowed()' - True when pin has exactly the rule's count of characters, each a
// PIN character.
bool IsPINAllowed(std::string_view pin, const PINRule& rule);

// 'DescribePINRule()' - "4 characters from 1 to 6", for messages (never a PIN).
std::string DescribePINRule(const PINRule& rule);

}  // namespace routing
