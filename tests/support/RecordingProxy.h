// RecordingProxy.h - a TCP relay to a print server that keeps every byte that passes, both
// ways, as someone on the network between the dialog and the server would see them.
//
// It listens on an address of this computer that is not the loopback (a print server
// reached there is not local to the dialog) and relays each connection to the server at
// another port of that address (cupsd takes only "localhost" in the Host: field of a
// connection from the loopback).
//
//   std::string address = RecordingProxy::NetworkAddress();   // "" when there is none
//   int port = RecordingProxy::FreePort(address);
//   ... a cupsd that listens on address:port ...
//   RecordingProxy proxy(address, port);
//   if (!proxy.listening()) GTEST_SKIP() << proxy.error();
//   ... CUPS_SERVER=proxy.address() ...
//   EXPECT_EQ(proxy.capture().find(pin), std::string::npos);
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

class RecordingProxy {
 public:
  // Listen on host (an IPv4 address of this computer) at a free port, and relay to
  // host:serverPort.
  RecordingProxy(const std::string& host, int serverPort);
  ~RecordingProxy();
  RecordingProxy(const RecordingProxy&) = delete;
  RecordingProxy& operator=(const RecordingProxy&) = delete;

  bool listening() const { return listener_ >= 0; }
  // Why it does not listen (no address but the loopback, say).
  const std::string& error() const { return error_; }
  // "ADDRESS:PORT", the value to give CUPS_SERVER.
  std::string address() const;
  // Every byte relayed so far, both ways, in the order they passed.
  std::string capture() const;

  // 'NetworkAddress()' - This computer's first IPv4 address that is up and not the
  // loopback, or "".
  static std::string NetworkAddress();
  // 'FreePort()' - A TCP port of the IPv4 address host that nothing listens on now, or 0.
  static int FreePort(const std::string& host);

 private:
  void serve();

  int listener_ = -1;
  int wakeRead_ = -1, wakeWrite_ = -1;
  int serverPort_ = 0;
  std::string host_;
  uint32_t hostAddress_ = 0;  // host_ in network order
  int port_ = 0;
  std::string error_;
  mutable std::mutex mutex_;
  std::string capture_;
  std::thread thread_;
};

}  // namespace testsupport
