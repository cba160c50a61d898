// RecordingProxy.cpp - one thread relays every connection with poll and records it.
#include "RecordingProxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace testsupport {
namespace {

// Relays TCP connections between clients and a server on the same IPv4 address and appends what
// passes, in both directions, to one string. A single thread polls the wake pipe, the listener and
// both sockets of each pair; an accepted client is paired with a new connection from ConnectTo, or
// closed if that gives -1. Only capture_ is shared while the thread runs, under mutex_; the other
// fields are set before it starts.
int ConnectTo(const in_addr& host, int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr = host;
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    fd = -1;
  }
  return fd;
}

}  // namespace

std::string RecordingProxy::NetworkAddress() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return "";
  std::string found;
  // The loop stops at the first address that fits, since found is then no longer empty.
  for (ifaddrs* entry = list; entry && found.empty(); entry = entry->ifa_next) {
    // An interface without an address has a null ifa_addr, so that test must come before the
    // family is read.
    if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || !(entry->ifa_flags & IFF_UP) ||
        (entry->ifa_flags & IFF_LOOPBACK))
      continue;
    in_addr address = reinterpret_cast<sockaddr_in*>(entry->ifa_addr)->sin_addr;
    char text[INET_ADDRSTRLEN];
    if ((ntohl(address.s_addr) >> 24) != 127 && inet_ntop(AF_INET, &address, text, sizeof text)) found = text;
  }
  freeifaddrs(list);
  return found;
}

int RecordingProxy::FreePort(const std::string& host) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  socklen_t length = sizeof address;
  int port = 0;
  // Binding to port 0 lets the system choose. The socket is closed again before the return, so
  // nothing reserves the port for the caller.
  if (fd >= 0 && inet_pton(AF_INET, host.c_str(), &address.sin_addr) == 1 &&
      bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  if (fd >= 0) close(fd);
  return port;
}

RecordingProxy::RecordingProxy(const std::string& host, int serverPort)
    : serverPort_(serverPort), host_(host) {
  in_addr address4{};
  if (inet_pton(AF_INET, host.c_str(), &address4) != 1) {
    error_ = "\"" + host + "\" is not an IPv4 address";
    return;
  }
  hostAddress_ = address4.s_addr;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  wakeRead_ = fds[0];
  wakeWrite_ = fds[1];
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr = address4;
  socklen_t length = sizeof address;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 16) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    error_ = "cannot listen on " + host_ + ": " + std::to_string(errno);
    if (fd >= 0) close(fd);
    return;
  }
  port_ = ntohs(address.sin_port);
  listener_ = fd;
  thread_ = std::thread([this] { serve(); });
}

RecordingProxy::~RecordingProxy() {
  if (thread_.joinable()) {
    char stop = 1;
    (void)!write(wakeWrite_, &stop, 1);
    // The descriptors are closed only after the join, because the thread polls them until it ends.
    thread_.join();
  }
  for (int fd : {listener_, wakeRead_, wakeWrite_})
    if (fd >= 0) close(fd);
}

std::string RecordingProxy::address() const {
  return host_ + ":" + std::to_string(port_);
}

std::string RecordingProxy::capture() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return capture_;
}

// Each relayed connection is a pair of sockets; a side that ends closes the pair.
void RecordingProxy::serve() {
  std::vector<std::pair<int, int>> pairs;
  for (;;) {
    // Rebuilt each round, in a fixed layout: the wake pipe at 0, the listener at 1, then pair i at
    // 2 + 2i (client) and 3 + 2i (server), so pair 1 has slots 4 and 5.
    std::vector<pollfd> fds = {{wakeRead_, POLLIN, 0}, {listener_, POLLIN, 0}};
    for (const auto& [client, server] : pairs) {
      fds.push_back({client, POLLIN, 0});
      fds.push_back({server, POLLIN, 0});
    }
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents) break;
    if (fds[1].revents & POLLIN) {
      int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      in_addr host{};
      host.s_addr = hostAddress_;
      int server = client >= 0 ? ConnectTo(host, serverPort_) : -1;
      if (server >= 0)
        pairs.emplace_back(client, server);
      else if (client >= 0)
        close(client);
    }
    std::vector<size_t> ended;
    // A pair accepted in this round has no slot in fds yet. With one older pair fds holds 4
    // entries, so i = 1 would need slot 5 and is left for the next poll.
    for (size_t i = 0; i < pairs.size() && 2 + 2 * i + 1 < fds.size(); ++i) {
      for (int side = 0; side < 2; ++side) {
        const pollfd& fd = fds[2 + 2 * i + side];
        if (!(fd.revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buffer[65536];
        ssize_t got = read(fd.fd, buffer, sizeof buffer);
        int to = side == 0 ? pairs[i].second : pairs[i].first;
        // Leaving the inner loop lists a pair once even if both sides ended; a second entry would
        // make the cleanup below close and erase the wrong pair.
        if (got <= 0) {
          ended.push_back(i);
          break;
        }
        {
          // Recorded before it is forwarded, so whatever a receiver has got is already in
          // capture().
          std::lock_guard<std::mutex> lock(mutex_);
          capture_.append(buffer, static_cast<size_t>(got));
        }
        // A write may take only part: if 400 of 1000 bytes go out, the next one starts at offset
        // 400.
        for (ssize_t sent = 0; sent < got;) {
          ssize_t n = write(to, buffer + sent, static_cast<size_t>(got - sent));
          if (n <= 0 && errno != EINTR) break;
          if (n > 0) sent += n;
        }
      }
    }
    // ended is in ascending order, and erasing shifts the later pairs down. Going backwards keeps
    // the remaining indexes valid: for 0 and 2, pair 2 goes first and 0 still names the same pair.
    for (auto it = ended.rbegin(); it != ended.rend(); ++it) {
      close(pairs[*it].first);
      close(pairs[*it].second);
      pairs.erase(pairs.begin() + static_cast<long>(*it));
    }
  }
  // Pairs still open when the thread is told to stop are closed here.
  for (const auto& [client, server] : pairs) {
    close(client);
    close(server);
  }
}

}  // namespace testsupport
