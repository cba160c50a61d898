// ServerName.h - the print server that libcups talks to, as the user would write it.
#pragma once

#include <cups/cups.h>

#include <string>

namespace host {

// 'ServerName()' - "host:port", or the local socket's path (CUPS_SERVER, client.conf or
// libcups's default decide which server it is).
inline std::string ServerName() {
  std::string server = cupsServer();
  if (server.empty() || server.front() == '/') return server;
  return server + ":" + std::to_string(ippPort());
}

}  // namespace host
