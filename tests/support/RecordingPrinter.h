// RecordingPrinter.h - a network printer for tests: a listener on a loopback port that
// records every byte that each connection sends, as a socket:// queue's printer would
// receive them.
//
//   RecordingPrinter printer;
//   cupsd.addQueue("Office", printer.deviceURI(), ppd);   // socket://127.0.0.1:PORT/?snmp=false
//   ... print ...
//   std::string bytes = printer.waitForJob();   // the first connection's bytes
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class RecordingPrinter {
 public:
  // Listen on 127.0.0.1 at a free port; listening() tells whether it worked.
  RecordingPrinter();
  // Stop listening and end the thread.
  ~RecordingPrinter();
  RecordingPrinter(const RecordingPrinter&) = delete;
  RecordingPrinter& operator=(const RecordingPrinter&) = delete;

  bool listening() const { return listener_ >= 0; }
  // "socket://127.0.0.1:PORT/?snmp=false": the socket backend asks no SNMP questions,
  // which would wait seconds for an answer that never comes.
  std::string deviceURI() const;
  // While held, a connection is accepted but not read, as by a busy printer: the backend
  // (and the filters before it) wait with the job. Releasing reads on.
  void hold(bool held);
  // The bytes of each connection that has ended, in order.
  std::vector<std::string> jobs() const;
  // The bytes of the next ended connection (the first on the first call), or "" with
  // timedOut set when none ends within the time.
  std::string waitForJob(bool* timedOut = nullptr, std::chrono::seconds timeout = std::chrono::seconds(60));

 private:
  void serve();

  int listener_ = -1;
  int wakeRead_ = -1, wakeWrite_ = -1;
  int port_ = 0;
  size_t taken_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable ended_;
  std::condition_variable holdChanged_;
  bool held_ = false;
  bool stopping_ = false;
  std::vector<std::string> jobs_;
  std::thread thread_;
};

}  // namespace testsupport
