// fuzz_server_answers.cpp - arbitrary bytes as what the print server answers: a loopback
// stand-in inside this program answers every connection with the input (after reading
// the request's head) and closes. The host's destination lookup (with the queue's PPD)
// and its job submission must end with an answer or a reason, never hang, crash or leak;
// a submission that fails names why, and a job reported sent has an ID.
#include <arpa/inet.h>
#include <cups/cups.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "Destinations.h"
#include "FuzzSupport.h"
#include "JobSubmitter.h"

namespace {

// The stand-in: one thread, one connection at a time, each answered with the input.
class AnsweringServer {
 public:
  AnsweringServer() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    fuzz::Check(listener_ >= 0 &&
                    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                    listen(listener_, 16) == 0 &&
                    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0,
                "a loopback listener");
    address_ = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    thread_ = std::thread([this] { serve(); });
    thread_.detach();  // lives as long as the process
  }
  const std::string& address() const { return address_; }
  void answerWith(std::string_view bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    answer_ = bytes;
  }

 private:
  void serve() {
    for (;;) {
      int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      // The request's head (or what comes within a moment), then the answer, then the end.
      std::string head;
      char buffer[4096];
      while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
        pollfd entry{fd, POLLIN, 0};
        if (poll(&entry, 1, 200) <= 0) break;
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        head.append(buffer, static_cast<size_t>(n));
      }
      std::string answer;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        answer = answer_;
      }
      for (std::string_view rest = answer; !rest.empty();) {
        ssize_t n = send(fd, rest.data(), rest.size(), MSG_NOSIGNAL);
        if (n <= 0) break;
        rest.remove_prefix(static_cast<size_t>(n));
      }
      shutdown(fd, SHUT_WR);
      // What the client still sends is read, so that the close sends no reset.
      for (;;) {
        pollfd entry{fd, POLLIN, 0};
        if (poll(&entry, 1, 200) <= 0 || recv(fd, buffer, sizeof buffer, 0) <= 0) break;
      }
      close(fd);
    }
  }

  int listener_ = -1;
  std::string address_;
  std::mutex mutex_;
  std::string answer_;
  std::thread thread_;
};

AnsweringServer& Server() {
  static AnsweringServer* server = [] {
    auto* made = new AnsweringServer;
    setenv("CUPS_SERVER", made->address().c_str(), 1);
    cupsSetServer(made->address().c_str());
    return made;
  }();
  return *server;
}

void Run(std::string_view answer) {
  Server().answerWith(answer);
  fuzz::LiveCounts counts;

  host::Destination destination;
  host::FetchedPPD ppd;
  std::string error;
  host::DestinationLookup found = host::FindDestination("Office", destination, error, &ppd);
  fuzz::Check(found != host::DestinationLookup::Failed || !error.empty(), "a failed lookup says why");
  fuzz::Check(found != host::DestinationLookup::NoneExists, "a named destination is found or fails");

  static const char kDocument[] = "%!PS\nshowpage\n";
  host::PrintJob job;
  job.queue = "Office";
  job.title = "fuzz";
  job.documents.push_back({"page.ps", kDocument, "application/postscript"});
  host::SubmitWaits waits;
  waits.silenceSeconds = 2;
  error.clear();
  int jobID = host::SubmitJob(job, waits, error);
  fuzz::Check(jobID >= 0, "a job ID is never negative");
  fuzz::Check(jobID > 0 || !error.empty(), "a job not sent says why");
  fuzz::Check(jobID == 0 || error.empty(), "a job sent has no failure");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Run(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
