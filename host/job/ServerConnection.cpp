// ServerConnection.cpp - libcups's timeout callback as the place where waits end.
#include "ServerConnection.h"

#include "ServerName.h"
#include "UserMessages.h"

namespace host {
namespace {

// How often libcups comes back to us while it waits.
constexpr double kTickSeconds = 0.2;

}  // namespace

ServerConnection::ServerConnection(const SubmitWaits& waits) : waits_(waits) {
  int neverCancel = 0;
  http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                       static_cast<int>(waits_.silenceSeconds * 1000), &neverCancel);
  if (http_) httpSetTimeout(http_, kTickSeconds, &ServerConnection::KeepWaiting, this);
}

ServerConnection::~ServerConnection() {
  if (http_) httpClose(http_);
}

int ServerConnection::KeepWaiting(http_t*, void* data) {
  auto* connection = static_cast<ServerConnection*>(data);
  if (connection->waits_.cancelRequested && connection->waits_.cancelRequested()) {
    connection->cancelled_ = true;
    return 0;
  }
  std::chrono::duration<double> silent = Clock::now() - connection->lastProgress_;
  if (silent.count() >= connection->waits_.silenceSeconds) {
    connection->timedOut_ = true;
    return 0;
  }
  return 1;
}

std::string ServerConnection::stopReason() const {
  return cancelled_ ? Describe(Failure::SendingCancelled) : Describe(Failure::ServerStopped, {ServerName()});
}

std::string PrinterURI(const std::string& queue) {
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                   "/printers/%s", queue.c_str());
  return uri;
}

}  // namespace host
