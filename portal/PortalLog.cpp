// PortalLog.cpp - journal-style lines on standard error.
#include "PortalLog.h"

#include <unistd.h>

namespace portal {

void Log(LogLevel level, const std::string& message) {
  std::string line = "<" + std::to_string(static_cast<int>(level)) + ">korvane-print-portal: ";
  for (unsigned char c : message) line += c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
  line += '\n';
  // One write, so that lines of concurrent requests never interleave.
  ssize_t written = write(STDERR_FILENO, line.data(), line.size());
  (void)written;
}

}  // namespace portal
