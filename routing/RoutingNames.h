// RoutingNames.h - the spelling of every routing entry and PrintTo value, once.
//
// The pane writes these print-settings entries under its client; the host sends them as
// job options; the filter reads them from the job's options. The macros are string
// literals so that the pane can make constant strings of them (CFSTR).
#pragma once

#include <string_view>

// Print-settings entries (job options).
#define ROUTING_CLIENT "JobRouting"
#define ROUTING_PRINTTO_ENTRY "PrintTo"
#define ROUTING_USERNAME_ENTRY "JRUSERNAME"
#define ROUTING_HOLDKEY_ENTRY "JRHOLDKEY"

// The values of PrintTo, one per routing choice.
#define ROUTING_PRINTTO_PRINTER "JRPrinter"
#define ROUTING_PRINTTO_CONF "JRConf"
#define ROUTING_PRINTTO_REPEAT "JRRepeat"
#define ROUTING_PRINTTO_RESERVE "JRReserve"
#define ROUTING_PRINTTO_VERIFY "JRVerify"

namespace routing {

inline constexpr std::string_view kClient = ROUTING_CLIENT;
inline constexpr std::string_view kPrintToEntry = ROUTING_PRINTTO_ENTRY;
inline constexpr std::string_view kUserNameEntry = ROUTING_USERNAME_ENTRY;
inline constexpr std::string_view kHoldKeyEntry = ROUTING_HOLDKEY_ENTRY;

// The IPP job attribute (and CUPS job option) that carries the Confidential Print PIN.
inline constexpr std::string_view kJobPasswordOption = "job-password";

}  // namespace routing
