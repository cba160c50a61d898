// WireSecurity.h - a PIN never travels in clear over the network.
//
// When the print server is not on this computer (not a local socket, not the loopback)
// and the job carries a PIN, sealed or not, every connection of the job asks libcups for
// encryption (HTTP_ENCRYPTION_REQUIRED): the job password, the job and the PPD that the
// seal key is read from all travel over TLS (a key fetched over plain HTTP could be
// anyone's). A server that will not encrypt gets nothing, and the user is told why and
// what to do.
#pragma once

#include <cups/cups.h>

#include <string>

#include "ServerConnection.h"

namespace host {

// 'IsLocalServer()' - True for a server on this computer: a local socket's path,
// "localhost", or a name whose every address is a loopback address.
bool IsLocalServer(const std::string& server);

// 'NeedsEncryption()' - True when a job that carries a PIN (carriesPIN) goes to server
// (libcups's server name) over the network.
bool NeedsEncryption(const std::string& server, bool carriesPIN);

// While it lives, the job's connections are encrypted when NeedsEncryption says so; libcups's
// setting is put back at the end.
class JobEncryption {
 public:
  // Decide for libcups's current server; when encryption is needed, check that the server
  // takes TLS, within waits.
  JobEncryption(bool carriesPIN, const SubmitWaits& waits);
  ~JobEncryption();
  JobEncryption(const JobEncryption&) = delete;
  JobEncryption& operator=(const JobEncryption&) = delete;

  // True when the job's connections are encrypted.
  bool required() const { return required_; }
  // False when encryption is needed and the server does not take it: nothing may be sent.
  bool ok() const { return error_.empty(); }
  // Why nothing may be sent, and how to fix it.
  const std::string& error() const { return error_; }

 private:
  http_encryption_t saved_;
  bool required_ = false;
  std::string error_;
};

}  // namespace host
