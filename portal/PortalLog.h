// PortalLog.h - the backend's messages on standard error, in the journal's style: a
// "<N>" priority prefix (syslog's levels) that systemd's journal reads.
#pragma once

#include <string>

namespace portal {

enum class LogLevel { Error = 3, Warning = 4, Info = 6 };

// 'Log()' - One line "<N>korvane-print-portal: message"; control characters in the
// message are shown as '?', so that a line stays a line.
void Log(LogLevel level, const std::string& message);

}  // namespace portal
