// fuzz_server_answers.cpp - arbitrary bytes as what the print server answers: a loopback
// stand-in inside this program answers every connection with the input (after reading
// the request's head) and closes. The host's destination lookups (a queue with its PPD,
// the default, the list), its own reading of the server's answers (the queue's PPD, an
// IPP question) and its job submission must end with an answer or a reason, never hang,
// crash or leak; a submission that fails names why, and a job
// reported sent has an ID.
#include <arpa/inet.h>
#include <cups/cups.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "Destinations.h"
#include "FuzzSupport.h"
#include "JobSubmitter.h"
#include "ServerExchange.h"

namespace {

// The stand-in: every connection answered with the input.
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
  // 'settle()' - Wait until every connection has been answered and closed (what they
  // hold is freed before the leak check looks).
  void settle() {
    while (active_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void answerWith(std::string_view bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    answer_ = bytes;
  }

 private:
  // Each connection on a thread of its own, so that a client that keeps one open never
  // holds up the next.
  void serve() {
    for (;;) {
      int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      std::string answer;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        answer = answer_;
      }
      ++active_;
      std::thread([this, fd, answer] {
        Answer(fd, answer);
        --active_;
      }).detach();
    }
  }

  // 'Answer()' - The request's head (or what comes within a moment), then the answer,
  // then the end; what the client still sends is read, so that the close sends no reset.
  static void Answer(int fd, const std::string& answer) {
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
      pollfd entry{fd, POLLIN, 0};
      if (poll(&entry, 1, 100) <= 0) break;
      ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      head.append(buffer, static_cast<size_t>(n));
    }
    for (std::string_view rest = answer; !rest.empty();) {
      ssize_t n = send(fd, rest.data(), rest.size(), MSG_NOSIGNAL);
      if (n <= 0) break;
      rest.remove_prefix(static_cast<size_t>(n));
    }
    shutdown(fd, SHUT_WR);
    for (;;) {
      pollfd entry{fd, POLLIN, 0};
      if (poll(&entry, 1, 50) <= 0 || recv(fd, buffer, sizeof buffer, 0) <= 0) break;
    }
    close(fd);
  }

  int listener_ = -1;
  std::string address_;
  std::mutex mutex_;
  std::string answer_;
  std::atomic<int> active_{0};
  std::thread thread_;
};

AnsweringServer& Server() {
  static AnsweringServer* server = [] {
    auto* made = new AnsweringServer;
    setenv("CUPS_SERVER", made->address().c_str(), 1);
    // The lookups read no one's lpoptions, and nothing names a default.
    setenv("HOME", "/nonexistent/fuzz-home", 1);
    setenv("CUPS_SERVERROOT", "/nonexistent/fuzz-cups", 1);
    unsetenv("LPDEST");
    unsetenv("PRINTER");
    cupsSetServer(made->address().c_str());
    return made;
  }();
  return *server;
}

void Run(std::string_view answer) {
  Server().answerWith(answer);
  fuzz::LiveCounts counts;

  // The destination lookups as the dialog makes them: a named queue with its PPD, the
  // default, and the Printer popup's list.
  {
    host::Destination destination;
    host::FetchedPPD ppd;
    std::string error;
    host::DestinationLookup found = host::FindDestination("Office/duplex", destination, error, &ppd);
    fuzz::Check(found != host::DestinationLookup::NoneExists, "a named destination is found or not");
    fuzz::Check(found != host::DestinationLookup::Found || !destination.name.empty(),
                "a found one has a name");
    fuzz::Check(found != host::DestinationLookup::Failed || !error.empty(), "a failed lookup says why");
    fuzz::Check(ppd.fd() < 0 || lseek(ppd.fd(), 0, SEEK_END) <= static_cast<off_t>(host::kMaxPPDBytes),
                "a PPD is never held past its limit");
  }
  {
    host::Destination destination;
    std::string error;
    host::DestinationLookup found = host::FindDestination("", destination, error);
    fuzz::Check(found != host::DestinationLookup::Failed || !error.empty(), "a failed lookup says why");
    fuzz::Check(found != host::DestinationLookup::Found || destination.isDefault, "the default is marked so");
  }
  {
    std::string problem;
    std::vector<host::Destination> list = host::ListDestinations(problem);
    for (const host::Destination& destination : list)
      fuzz::Check(!destination.name.empty(), "every listed destination has a name");
    fuzz::Check(list.empty() || problem.empty(), "a list that failed holds no destination");
  }

  // The queue's PPD and an IPP question over a connection of the caller's.
  host::SubmitWaits lookup;
  lookup.silenceSeconds = 2;
  lookup.deadline = host::WaitClock::now() + std::chrono::seconds(3);
  {
    host::ServerConnection connection(lookup);
    int fd = memfd_create("fuzz-ppd", MFD_CLOEXEC);
    fuzz::Check(fd >= 0, "a memory file");
    host::ExchangeResult fetched =
        host::FetchFile(connection, "/printers/Office.ppd", fd, host::kMaxPPDBytes);
    fuzz::Check(fetched.status != host::ExchangeStatus::TooLarge ||
                    lseek(fd, 0, SEEK_END) <= static_cast<off_t>(host::kMaxPPDBytes) + 65536,
                "a PPD is never held past its limit");
    fuzz::Check(fetched.status == host::ExchangeStatus::OK || !fetched.problem(connection).empty(),
                "a failed download says why");
    close(fd);
  }
  {
    host::ServerConnection connection(lookup);
    host::Ipp request(ippNewRequest(IPP_OP_CUPS_GET_DEFAULT));
    host::ExchangeResult asked;
    host::Ipp answer = host::ExchangeIpp(connection, std::move(request), "/", asked);
    fuzz::Check((asked.status == host::ExchangeStatus::OK) == (answer != nullptr),
                "an answer comes with OK only");
    fuzz::Check(asked.status == host::ExchangeStatus::OK || !asked.problem(connection).empty(),
                "a failed question says why");
  }

  static const char kDocument[] = "%!PS\nshowpage\n";
  host::PrintJob job;
  job.queue = "Office";
  job.title = "fuzz";
  job.documents.push_back({"page.ps", kDocument, "application/postscript"});
  host::SubmitWaits waits;
  waits.silenceSeconds = 2;
  std::string error;
  int jobID = host::SubmitJob(job, waits, error);
  fuzz::Check(jobID >= 0, "a job ID is never negative");
  fuzz::Check(jobID > 0 || !error.empty(), "a job not sent says why");
  fuzz::Check(jobID == 0 || error.empty(), "a job sent has no failure");
  Server().settle();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Run(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
