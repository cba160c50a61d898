// LoopbackIppServer.h - a stand-in print server on the loopback that answers like a CUPS
// queue, or accepts and then never answers, at the step a test chooses.
//
// cupsd cannot be made to hang on cue, so tests of bounded waits talk to this server:
// it listens on 127.0.0.1 (a free port), answers Get-Printer-Attributes, the queue's PPD,
// Create-Job (job 42), Send-Document and Cancel-Job, and records every request. At the
// step a test chooses it misbehaves instead: silent, trickling a reply that never ends
// one byte every 0.1 s, streaming one without end, answering bytes that are not HTTP or
// IPP, or closing the connection in the middle of its reply.
//
//   LoopbackIppServer server("Office", ppdText);
//   server.hangAt(LoopbackIppServer::Step::CreateJob);
//   server.answerAt(LoopbackIppServer::Step::PPD, LoopbackIppServer::Answer::Trickle);
//   ... CUPS_SERVER=server.address() ...
//   server.waitFor(IPP_OP_CANCEL_JOB, 42);
#pragma once

#include <cups/ipp.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class LoopbackIppServer {
 public:
  // Where the server stops answering (it keeps the connection open and stays silent).
  // PrinterList is CUPS-Get-Printers, which the CUPS status tool (lpstat -v) asks.
  enum class Step { Never, Connect, PrinterAttributes, PPD, PrinterList, CreateJob, SendDocument };
  // How the server answers at that step. Trickle and Endless send a well-formed beginning
  // (HTTP 200, chunked; for IPP a status of OK) and then attributes, or PPD lines, without
  // end. Garbage is a reply that is not HTTP at all (or, for IPP, a 200 whose body is no
  // IPP message); CloseMidReply promises 4096 bytes, sends a part of
  // its answer (half of an IPP one) and closes.
  enum class Answer { Normal, Silent, Trickle, Endless, Garbage, NotIpp, CloseMidReply };
  // The job ID that Create-Job answers.
  static constexpr int kJobID = 42;

  // Where it listens: the loopback (TCP), or a local socket in a folder of its own.
  enum class Family { Loopback, Local };

  // An empty ppd: the queue has none (its download is answered 404, as a raw queue's).
  LoopbackIppServer(const std::string& queue, const std::string& ppd, Family family = Family::Loopback);
  ~LoopbackIppServer();
  LoopbackIppServer(const LoopbackIppServer&) = delete;
  LoopbackIppServer& operator=(const LoopbackIppServer&) = delete;

  bool started() const { return listener_ >= 0; }
  // "127.0.0.1:PORT" or the local socket's path, the value to give CUPS_SERVER.
  std::string address() const;
  void hangAt(Step step);
  // Misbehave at step, after answering its first normalFirst requests as a queue does.
  void answerAt(Step step, Answer answer, int normalFirst = 0);
  // Bytes sent by the misbehaving answers so far.
  size_t bytesSent() const;
  // Answer a Get-Printer-Attributes that asks for attribute with an error status (the
  // queue's other attributes are still answered).
  void failQueryFor(const std::string& attribute);
  // Answer CUPS-Get-Printers with the queue (by default the list is empty, so that a
  // dialog without a named printer opens on the sample printer).
  void listQueue();

  struct Request {
    int operation = 0;  // IPP operation, or 0 for an HTTP GET
    int jobID = 0;      // the request's job-id, when it names one
    std::string path;   // the HTTP path
  };
  // Every request received so far, in order.
  std::vector<Request> requests() const;
  // Wait up to timeoutSeconds for a request of operation (and jobID, when not 0).
  bool waitFor(int operation, int jobID = 0, int timeoutSeconds = 20);

 private:
  void acceptLoop();
  void serve(int fd);
  bool hangsAt(Step step) const;
  // The answer to a request at step (Normal when the server behaves there).
  Answer answerFor(Step step);
  void hang();
  // 'misbehave()' - Answer at a step as chosen; false when the connection is done.
  bool misbehave(int fd, Answer answer, bool ipp, const std::string& request);

  std::string queue_;
  std::string ppd_;
  int listener_ = -1;
  int port_ = 0;
  std::string socketFolder_;  // a local socket's folder, "" on the loopback
  int stopPipe_[2] = {-1, -1};
  Step hangStep_ = Step::Never;
  Answer answer_ = Answer::Silent;
  int normalFirst_ = 0;  // requests at the step still answered normally
  size_t bytesSent_ = 0;
  std::string failedAttribute_;
  bool listQueue_ = false;
  bool stopping_ = false;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Request> requests_;
  std::vector<int> clients_;
  std::vector<std::thread> threads_;
  std::thread acceptor_;
};

}  // namespace testsupport
