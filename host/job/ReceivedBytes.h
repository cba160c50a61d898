// ReceivedBytes.h - how much a TCP connection has received, as the kernel counts it.
#pragma once

#include <cstdint>

namespace host {

// 'ReceivedBytes()' - The bytes that the TCP socket fd has received so far; 0 for a
// socket that is not TCP (a local socket) or a kernel that does not count them.
uint64_t ReceivedBytes(int fd);

}  // namespace host
