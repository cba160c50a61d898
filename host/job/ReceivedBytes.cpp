// ReceivedBytes.cpp - TCP_INFO's received-bytes count (the kernel's header: the C
// library's lacks the field, and libcups's headers bring the C library's).
#include "ReceivedBytes.h"

#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstddef>

namespace host {

uint64_t ReceivedBytes(int fd) {
  tcp_info info{};
  socklen_t length = sizeof info;
  if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 ||
      length < offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received)
    return 0;
  return info.tcpi_bytes_received;
}

}  // namespace host
