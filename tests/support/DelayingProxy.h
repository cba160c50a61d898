// DelayingProxy.h - a relay from a local socket of its own to a print server's local
// socket that holds back the server's answer on each connection that carried a
// Create-Job: the server makes the job, and the client learns of it late or never.
//
//   DelayingProxy proxy(cupsd.socketPath(), /*delaySeconds=*/-1);   // never
//   ... CUPS_SERVER=proxy.address() ...
//   proxy.waitForCreateJob(10);
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class DelayingProxy {
 public:
  // Relay to the local socket serverSocket; a Create-Job's answer passes delaySeconds
  // after the request did, or never when delaySeconds is negative.
  DelayingProxy(const std::string& serverSocket, double delaySeconds);
  ~DelayingProxy();
  DelayingProxy(const DelayingProxy&) = delete;
  DelayingProxy& operator=(const DelayingProxy&) = delete;

  bool listening() const { return listener_ >= 0; }
  // The proxy's socket path, the value to give CUPS_SERVER.
  std::string address() const { return folder_ + "/proxy.sock"; }
  // 'waitForCreateJob()' - Whether a Create-Job reached the server within timeoutSeconds.
  bool waitForCreateJob(int timeoutSeconds);

 private:
  void acceptLoop();
  void relay(int client);
  void noteCreateJob();

  std::string serverSocket_;
  double delaySeconds_;
  std::string folder_;
  int listener_ = -1;
  int stopPipe_[2] = {-1, -1};
  std::mutex mutex_;
  std::condition_variable changed_;
  bool createJobSeen_ = false;
  std::vector<std::thread> threads_;
  std::thread acceptor_;
};

}  // namespace testsupport
