// RoutingChoices.h - the five routing choices: PrintTo value, title, what each needs.
#pragma once

#include <cstddef>
#include <string_view>

#include "RoutingNames.h"

namespace routing {

struct RoutingChoice {
  std::string_view printTo;  // the PrintTo value: "JRPrinter", "JRConf", ...
  std::string_view title;    // the pane's development-language title
  bool needsUserName;        // held at the printer under a user name
  bool needsPIN;             // Confidential Print: held under a PIN too
};

inline constexpr size_t kRoutingChoiceCount = 5;

// The choices in the pane's order (routing index 0 to 4).
inline constexpr RoutingChoice kRoutingChoices[kRoutingChoiceCount] = {
    {ROUTING_PRINTTO_PRINTER, "Printer", false, false},
    {ROUTING_PRINTTO_CONF, "Confidential Print", true, true},
    {ROUTING_PRINTTO_REPEAT, "Repeat Print", true, false},
    {ROUTING_PRINTTO_RESERVE, "Reserve Print", true, false},
    {ROUTING_PRINTTO_VERIFY, "Verify Print", true, false},
};

// 'FindRoutingChoice()' - The choice whose PrintTo value is exactly printTo (case and
// blanks count), or null: a value spelled any other way is no choice.
const RoutingChoice* FindRoutingChoice(std::string_view printTo);

// 'JobRoutingChoice()' - The choice a job makes with PrintTo printTo: the exact value's,
// or, without PrintTo, Confidential Print when the job carries a PIN (what a client that
// knows only the IPP job-password sends) and Printer when not; null for any other value.
const RoutingChoice* JobRoutingChoice(std::string_view printTo, bool carriesPIN);

// 'IsConfidential()' - True for exactly "JRConf": the only choice whose job carries a PIN.
bool IsConfidential(std::string_view printTo);

}  // namespace routing
