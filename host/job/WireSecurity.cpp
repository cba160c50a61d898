// WireSecurity.cpp - the decision to encrypt, and the check that the server takes TLS.
#include "WireSecurity.h"

#include "ServerName.h"
#include "UserMessages.h"

namespace host {

bool IsLocalServer(const std::string& server) {
  if (server.empty() || server.front() == '/') return true;
  if (server == "localhost" || server == "localhost.") return true;
  http_addrlist_t* addresses = httpAddrGetList(server.c_str(), AF_UNSPEC, nullptr);
  bool local = addresses != nullptr;
  for (http_addrlist_t* address = addresses; address; address = address->next)
    if (!httpAddrLocalhost(&address->addr)) local = false;
  httpAddrFreeList(addresses);
  return local;
}

bool NeedsEncryption(const std::string& server, bool carriesPIN) {
  return carriesPIN && !IsLocalServer(server);
}

JobEncryption::JobEncryption(bool carriesPIN, const SubmitWaits& waits) : saved_(cupsEncryption()) {
  if (!NeedsEncryption(cupsServer(), carriesPIN)) return;
  required_ = true;
  // TLS from the first byte (the user's "Always") stays; anything less becomes "Required".
  const http_encryption_t level = saved_ == HTTP_ENCRYPTION_ALWAYS ? saved_ : HTTP_ENCRYPTION_REQUIRED;
  cupsSetEncryption(level);
  // One connection now tells a server that will not encrypt from one that is not there.
  ServerConnection encrypted(waits);
  if (encrypted.get()) return;
  if (encrypted.stopped()) {
    error_ = encrypted.stopReason() + "; " + Describe(Failure::NothingPrinted);
    return;
  }
  cupsSetEncryption(HTTP_ENCRYPTION_NEVER);
  ServerConnection plain(waits);
  cupsSetEncryption(level);
  if (!plain.get()) {
    error_ = Describe(Failure::ServerUnreachable, {ServerName()});
    return;
  }
  error_ =
      "the print server " + ServerName() +
      " is not on this computer and would not encrypt the connection (TLS), so the Confidential Print "
      "job was not sent: its PIN never travels in clear over the network. Its administrator turns "
      "encryption on (cupsd makes its own certificate unless CreateSelfSignedCerts is No, or takes one in "
      "its ServerKeychain), or print through a print server on this computer";
}

JobEncryption::~JobEncryption() {
  cupsSetEncryption(saved_);
}

}  // namespace host
