// LoopbackIppServer.cpp - HTTP/IPP over a loopback socket, one thread a connection.
#include "LoopbackIppServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

namespace testsupport {
namespace {

// 'ReadSome()' - Append what fd has to buffer; false at the end, on error or on stop.
bool ReadSome(int fd, int stopFd, std::string& buffer) {
  pollfd fds[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
  // The stop is looked at before the data, so a client that keeps sending cannot hold up the
  // destructor.
  if (poll(fds, 2, -1) <= 0 || (fds[1].revents & POLLIN)) return false;
  char chunk[8192];
  ssize_t n = recv(fd, chunk, sizeof chunk, 0);
  if (n <= 0) return false;
  buffer.append(chunk, static_cast<size_t>(n));
  return true;
}

void SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    // A lost client is not reported here; the serving thread learns of it at its next read.
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

std::optional<std::string> Header(std::string_view head, std::string_view name) {
  size_t at = 0;
  // Starts after the first line end, which passes over the request line. The head is handed in
  // with its last CR LF, so the last field is ended like the others.
  while ((at = head.find("\r\n", at)) != std::string_view::npos) {
    at += 2;
    std::string_view line = head.substr(at, head.find("\r\n", at) - at);
    // The colon must stand right after the name, so a longer field name does not match. The size
    // check comes first and keeps the index inside the line.
    if (line.size() > name.size() && line[name.size()] == ':' &&
        strncasecmp(line.data(), name.data(), name.size()) == 0) {
      std::string_view value = line.substr(name.size() + 1);
      while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
      return std::string(value);
    }
  }
  return std::nullopt;
}

// 'ReadBody()' - The request body after the head (Content-Length or chunked), from buffer
// and then fd; what follows it stays in buffer.
bool ReadBody(int fd, int stopFd, std::string_view head, std::string& buffer, std::string& body) {
  if (auto length = Header(head, "Content-Length")) {
    size_t n = std::strtoul(length->c_str(), nullptr, 10);
    // Part or all of the body may have come in along with the head, so the socket is read only for
    // what is still lacking.
    while (buffer.size() < n)
      if (!ReadSome(fd, stopFd, buffer)) return false;
    body = buffer.substr(0, n);
    // Takes out just this body; bytes of a following request stay for the next round of serve.
    buffer.erase(0, n);
    return true;
  }
  auto encoding = Header(head, "Transfer-Encoding");
  // Without a length or chunks the request has no body, which counts as complete.
  if (!encoding || strcasecmp(encoding->c_str(), "chunked") != 0) return true;
  for (;;) {
    size_t eol;
    while ((eol = buffer.find("\r\n")) == std::string::npos)
      if (!ReadSome(fd, stopFd, buffer)) return false;
    // The chunk size is hexadecimal, and strtoul stops by itself at the line end or at an
    // extension after the size.
    size_t size = std::strtoul(buffer.c_str(), nullptr, 16);
    // Waits for the size line, the data and the closing line end. For "5\r\nhello\r\n" eol is 1,
    // so 1 + 2 + 5 + 2 = 10 bytes are needed and the data starts at 3.
    while (buffer.size() < eol + 2 + size + 2)
      if (!ReadSome(fd, stopFd, buffer)) return false;
    body.append(buffer, eol + 2, size);
    buffer.erase(0, eol + 2 + size + 2);
    if (size == 0) return true;
  }
}

// Only a view: the string behind it has to outlive the reading. The view shrinks from the front as
// ippReadIO takes bytes.
struct Reader {
  std::string_view bytes;
};

ssize_t ReadFromMemory(void* context, ipp_uchar_t* buffer, size_t bytes) {
  auto* reader = static_cast<Reader*>(context);
  // Gives fewer bytes than asked near the end and 0 after it, which ippReadIO takes as the end of
  // input.
  size_t n = std::min(bytes, reader->bytes.size());
  std::memcpy(buffer, reader->bytes.data(), n);
  reader->bytes.remove_prefix(n);
  return static_cast<ssize_t>(n);
}

ssize_t WriteToString(void* context, ipp_uchar_t* buffer, size_t bytes) {
  static_cast<std::string*>(context)->append(reinterpret_cast<const char*>(buffer), bytes);
  return static_cast<ssize_t>(bytes);
}

std::string Reply(std::string_view type, std::string_view body) {
  // The exact Content-Length lets the client find the end of the answer while the connection stays
  // open for its next request.
  return "HTTP/1.1 200 OK\r\nContent-Type: " + std::string(type) +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

}  // namespace

// Sets up the stop pipe, then the listening socket, and starts the acceptor last, when what its
// loop uses is in place. A failure on the way returns early without a thread.
LoopbackIppServer::LoopbackIppServer(const std::string& queue, const std::string& ppd, Family family)
    : queue_(queue), ppd_(ppd) {
  if (pipe2(stopPipe_, O_CLOEXEC) != 0) return;
  int fd = -1;
  if (family == Family::Local) {
    char folder[] = "/tmp/loopback-ipp.XXXXXX";
    if (!mkdtemp(folder)) return;
    socketFolder_ = folder;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s/ipp.sock", folder);
    fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 16) != 0) {
      if (fd >= 0) close(fd);
      return;
    }
  } else {
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, so the system picks a free one and servers in parallel tests do not
    // collide; getsockname then tells which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 16) != 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      if (fd >= 0) close(fd);
      return;
    }
    port_ = ntohs(address.sin_port);
  }
  listener_ = fd;
  acceptor_ = std::thread([this] { acceptLoop(); });
}

LoopbackIppServer::~LoopbackIppServer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Two signals are needed: this flag wakes threads waiting in hang(), and the pipe wakes those
    // in poll.
    stopping_ = true;
  }
  changed_.notify_all();
  if (stopPipe_[1] >= 0) {
    char stop = 1;
    ssize_t ignored = write(stopPipe_[1], &stop, 1);
    (void)ignored;
  }
  // Joined before the others because it is the one that adds to threads_ and clients_.
  if (acceptor_.joinable()) acceptor_.join();
  for (std::thread& thread : threads_) thread.join();
  // Closed only after the threads have ended. Closed earlier, a descriptor number could be given
  // out again while a thread still used it.
  for (int fd : clients_) close(fd);
  if (listener_ >= 0) close(listener_);
  for (int fd : stopPipe_)
    if (fd >= 0) close(fd);
  if (!socketFolder_.empty()) {
    unlink((socketFolder_ + "/ipp.sock").c_str());
    rmdir(socketFolder_.c_str());
  }
}

std::string LoopbackIppServer::address() const {
  if (!socketFolder_.empty()) return socketFolder_ + "/ipp.sock";
  return "127.0.0.1:" + std::to_string(port_);
}

void LoopbackIppServer::hangAt(Step step) {
  answerAt(step, Answer::Silent);
}

// There is one setting at a time: a later call replaces the step, the answer and the count of an
// earlier one.
void LoopbackIppServer::answerAt(Step step, Answer answer, int normalFirst) {
  std::lock_guard<std::mutex> lock(mutex_);
  hangStep_ = step;
  answer_ = answer;
  normalFirst_ = normalFirst;
}

size_t LoopbackIppServer::bytesSent() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return bytesSent_;
}

LoopbackIppServer::Answer LoopbackIppServer::answerFor(Step step) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Requests that belong to no step arrive as Never, so they get a normal answer even while the
  // set step is Never too.
  if (hangStep_ != step || step == Step::Never) return Answer::Normal;
  // With normalFirst 2 the first two requests at the step are answered normally, and the third and
  // later ones get the set answer. The count is shared by all connections.
  if (normalFirst_ > 0) {
    --normalFirst_;
    return Answer::Normal;
  }
  return answer_;
}

// Sends the wrong answer and tells serve how to go on: true keeps the connection for another
// request, false ends its thread. For IPP, reply is the complete normal message, from which the
// broken ones are cut; for a PPD it is empty and not used.
bool LoopbackIppServer::misbehave(int fd, Answer answer, bool ipp, const std::string& reply) {
  // Serves as a pause as well: it sleeps up to waitMs but wakes at once when the server is being
  // destroyed.
  auto stopped = [this](int waitMs) {
    pollfd stop{stopPipe_[0], POLLIN, 0};
    return poll(&stop, 1, waitMs) != 0;
  };
  // Counts the chunks of the Trickle and Endless answers with their framing, not the HTTP head, so
  // a test can see how much a client took before it gave up.
  auto sent = [this](size_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    bytesSent_ += bytes;
  };
  const std::string type = ipp ? "application/ipp" : "text/plain";
  // What never ends: for IPP the step's own answer without its end tag (a Create-Job's
  // holds the job ID) and then one attribute after another, for a PPD comment lines.
  std::string start = ipp ? reply.substr(0, reply.size() - 1) : "*PPD-Adobe: \"4.3\"\n";
  // The length is given because the bytes include zeros, at which a plain literal would end.
  std::string unit = ipp ? std::string("\x42\x00\x01\x61\x00\x01\x62", 7) : "*% more and more\n";
  switch (answer) {
    case Answer::Normal:
      return true;
    case Answer::Silent:
      hang();
      return false;
    case Answer::Trickle:
    case Answer::Endless: {
      // Chunked, because an answer without an end has no length to announce.
      SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nTransfer-Encoding: chunked\r\n\r\n");
      std::string body = start;
      if (answer == Answer::Endless)
        while (body.size() < 64 * 1024) body += unit;
      for (size_t at = 0;; ++at) {
        std::string piece;
        if (answer == Answer::Trickle) {
          // Once the beginning is used up, the same unit is sent over and over, a byte at a time.
          if (body.empty()) body = unit;
          piece = body.substr(0, 1);
          body.erase(0, 1);
        } else {
          piece = body;
          // After the beginning, only more of the same.
          if (at == 0)
            for (body.clear(); body.size() < 64 * 1024;) body += unit;
        }
        char size[32];
        // Each piece becomes one chunk: its size in hexadecimal, the data and a line end. A single
        // byte thus takes 6 bytes on the wire.
        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
        std::string chunk = size + piece + "\r\n";
        // Sent whole unless the test ends meanwhile (a reader that stopped reading).
        std::string_view rest = chunk;
        while (!rest.empty()) {
          pollfd fds[2] = {{fd, POLLOUT, 0}, {stopPipe_[0], POLLIN, 0}};
          if (poll(fds, 2, -1) <= 0 || (fds[1].revents & POLLIN)) break;
          // Does not block when the client's buffer is full; the loop goes back to poll, where the
          // stop is watched as well.
          ssize_t n = send(fd, rest.data(), rest.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
          if (n < 0 && errno == EAGAIN) continue;
          if (n <= 0) break;
          sent(static_cast<size_t>(n));
          rest.remove_prefix(static_cast<size_t>(n));
        }
        // Something left over means that the client went away or the server is stopping, so no
        // further chunk is tried.
        if (!rest.empty()) break;
        // Trickle waits 100 ms between bytes, about ten a second; Endless only looks for the stop
        // and goes on at full speed.
        if (answer == Answer::Trickle ? stopped(100) : stopped(0)) break;
      }
      // Ends the connection for the client but leaves the descriptor open, since clients_ still
      // holds it and the destructor closes it.
      shutdown(fd, SHUT_RDWR);
      return false;
    }
    case Answer::Garbage:
      SendAll(fd, std::string("\x16\x03\x01\x00 this is no HTTP \xff\xfe\r\n\r\n", 28));
      shutdown(fd, SHUT_RDWR);
      return false;
    case Answer::NotIpp: {
      std::string body = "This is no IPP message, only text that a server sent.";
      SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: " +
                      std::to_string(body.size()) + "\r\n\r\n" + body);
      // The HTTP side of this answer is in order and its length is right, so the connection can
      // take another request.
      return true;
    }
    case Answer::CloseMidReply: {
      // An IPP answer is cut in its middle, before the job ID that a Create-Job's ends with.
      std::string body = ipp ? reply.substr(0, reply.size() / 2) : (start + unit + unit + unit).substr(0, 40);
      // Announces 4096 bytes, sends a short piece and hangs up, so the client knows that the body
      // is incomplete.
      SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: 4096\r\n\r\n" + body);
      shutdown(fd, SHUT_RDWR);
      return false;
    }
  }
  return false;
}

void LoopbackIppServer::failQueryFor(const std::string& attribute) {
  std::lock_guard<std::mutex> lock(mutex_);
  failedAttribute_ = attribute;
}

void LoopbackIppServer::listQueue() {
  std::lock_guard<std::mutex> lock(mutex_);
  listQueue_ = true;
}

std::vector<LoopbackIppServer::Request> LoopbackIppServer::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Gives a copy, since the serving threads may go on adding requests once the lock is released.
  return requests_;
}

bool LoopbackIppServer::waitFor(int operation, int jobID, int timeoutSeconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::seconds(timeoutSeconds), [&] {
    // A jobID of 0 matches any job. Requests that came before the call count too, so a test cannot
    // miss one by waiting late.
    for (const Request& request : requests_)
      if (request.operation == operation && (jobID == 0 || request.jobID == jobID)) return true;
    return false;
  });
}

bool LoopbackIppServer::hangsAt(Step step) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return hangStep_ == step;
}

void LoopbackIppServer::hang() {
  std::unique_lock<std::mutex> lock(mutex_);
  // The connection stays open and silent until the destructor sets the flag; what the client does
  // meanwhile is not noticed.
  changed_.wait(lock, [this] { return stopping_; });
}

void LoopbackIppServer::acceptLoop() {
  for (;;) {
    pollfd fds[2] = {{listener_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN)) return;
    int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // Held over both additions; a new thread that needs the mutex waits until its descriptor and
    // thread are on record.
    std::lock_guard<std::mutex> lock(mutex_);
    clients_.push_back(fd);
    threads_.emplace_back([this, fd] { serve(fd); });
  }
}

void LoopbackIppServer::serve(int fd) {
  // Stays silent before reading a single byte, so the client is connected but its request is not
  // recorded.
  if (hangsAt(Step::Connect)) return hang();
  std::string buffer;
  for (;;) {
    size_t end;
    // The buffer lives as long as the connection, so a request that arrived together with the one
    // before it is found here without another read.
    while ((end = buffer.find("\r\n\r\n")) == std::string::npos)
      if (!ReadSome(fd, stopPipe_[0], buffer)) return;
    // Keeps the CR LF of the last field, which Header needs to find that field's end, and drops
    // the blank line.
    std::string head = buffer.substr(0, end + 2);
    buffer.erase(0, end + 4);
    Request request;
    // For "GET /printers/Q.ppd HTTP/1.1" the path starts at 4 and runs up to the next blank.
    size_t pathStart = head.find(' ') + 1;
    request.path = head.substr(pathStart, head.find(' ', pathStart) - pathStart);

    if (head.starts_with("GET ")) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        // Recorded before the answer is chosen, so waitFor also sees requests that are then met
        // with silence.
        requests_.push_back(request);
      }
      changed_.notify_all();
      if (Answer answer = answerFor(Step::PPD); answer != Answer::Normal) {
        if (!misbehave(fd, answer, false, "")) return;
        continue;
      }
      if (request.path == "/printers/" + queue_ + ".ppd" && !ppd_.empty())
        SendAll(fd, Reply("text/plain", ppd_));
      else
        SendAll(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
      continue;
    }

    // An IPP request: its operation decides whether the server stays silent.
    ipp_op_t peek = IPP_OP_CUPS_INVALID;
    // A client that sent Expect may hold back its body until it gets this line, so it has to go
    // out before ReadBody waits.
    if (Header(head, "Expect")) SendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n");
    std::string body;
    bool complete = ReadBody(fd, stopPipe_[0], head, buffer, body);
    Reader reader{body};
    ipp_t* ipp = ippNew();
    // A body that does not parse as a whole IPP message leaves the operation invalid, which maps
    // to Step::Never below.
    if (ippReadIO(&reader, ReadFromMemory, 1, nullptr, ipp) == IPP_STATE_DATA) {
      peek = ippGetOperation(ipp);
      request.operation = peek;
      if (ipp_attribute_t* job = ippFindAttribute(ipp, "job-id", IPP_TAG_INTEGER))
        request.jobID = ippGetInteger(job, 0);
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back(request);
    }
    changed_.notify_all();
    Step step = peek == IPP_OP_GET_PRINTER_ATTRIBUTES ? Step::PrinterAttributes
                : peek == IPP_OP_CUPS_GET_PRINTERS    ? Step::PrinterList
                : peek == IPP_OP_CREATE_JOB           ? Step::CreateJob
                : peek == IPP_OP_SEND_DOCUMENT        ? Step::SendDocument
                                                      : Step::Never;
    Answer answer = answerFor(step);
    // A request cut off by the client or by the stop is on record by now but gets no answer.
    if (!complete) {
      ippDelete(ipp);
      return;
    }
    // Takes over the version and request ID of the request, by which a client matches the answer
    // to it.
    ipp_t* response = ippNewResponse(ipp);
    ippSetStatusCode(response, IPP_STATUS_OK);
    bool failed = false;
    if (ipp_attribute_t* asked = ippFindAttribute(ipp, "requested-attributes", IPP_TAG_KEYWORD);
        asked && peek == IPP_OP_GET_PRINTER_ATTRIBUTES) {
      std::lock_guard<std::mutex> lock(mutex_);
      // One match is enough to fail the whole query, so a client that asks for several attributes
      // at once gets none of them.
      for (int i = 0; i < ippGetCount(asked); ++i)
        failed = failed || (!failedAttribute_.empty() && failedAttribute_ == ippGetString(asked, i, nullptr));
    }
    bool listed = false;
    if (peek == IPP_OP_CUPS_GET_PRINTERS) {
      std::lock_guard<std::mutex> lock(mutex_);
      listed = listQueue_;
    }
    // The set failure comes before the normal answer. Operations without a branch, and a printer
    // list while listQueue was not called, get a success status with no printer or job in it.
    if (failed) {
      ippSetStatusCode(response, IPP_STATUS_ERROR_INTERNAL);
    } else if (peek == IPP_OP_GET_PRINTER_ATTRIBUTES || listed) {
      ippAddString(response, IPP_TAG_PRINTER, IPP_TAG_NAME, "printer-name", nullptr, queue_.c_str());
      ippAddString(response, IPP_TAG_PRINTER, IPP_TAG_URI, "device-uri", nullptr, "socket://192.0.2.10:9100");
      std::string uri = "ipp://localhost/printers/" + queue_;
      ippAddString(response, IPP_TAG_PRINTER, IPP_TAG_URI, "printer-uri-supported", nullptr, uri.c_str());
    } else if (peek == IPP_OP_CREATE_JOB) {
      // The last attribute of the message on purpose: CloseMidReply cuts ahead of it, while
      // Trickle and Endless drop only the end tag and so still deliver it.
      ippAddInteger(response, IPP_TAG_JOB, IPP_TAG_INTEGER, "job-id", kJobID);
    }
    std::string reply;
    ippWriteIO(&reply, WriteToString, 1, nullptr, response);
    ippDelete(response);
    ippDelete(ipp);
    // The normal reply is built first in any case, because several of the wrong answers are made
    // out of it.
    if (answer != Answer::Normal) {
      if (!misbehave(fd, answer, true, reply)) return;
      continue;
    }
    SendAll(fd, Reply("application/ipp", reply));
  }
}

}  // namespace testsupport
