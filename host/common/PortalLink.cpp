// PortalLink.cpp - records between the print portal backend and the window program.
#include "PortalLink.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace host {
namespace {

// Turns portal records into packets and back, and carries them over a socket with an optional
// descriptor. SendPortalRecord encodes, checks the size and sends; ReceivePortalRecord collects
// descriptors first, then decodes. Escaping keeps separators out of names and values, so the
// decoder can split on raw newlines and tabs before it unescapes the pieces.
void AppendEscaped(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : text) {
    // A tab, 0x09, becomes %09 and the percent sign itself %25; bytes from 0x80 up pass through
    // unchanged, so UTF-8 text stays as it is.
    if (c < 0x20 || c == '%') {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += static_cast<char>(c);
    }
  }
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // Upper case only, matching what AppendEscaped writes; %0a is rejected.
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Unescape(std::string_view text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must be present: in "%4" the size is 2 and i + 2 is 2, so it fails, while "%41"
    // passes.
    if (i + 2 >= text.size()) return false;
    int high = HexValue(text[i + 1]);
    int low = HexValue(text[i + 2]);
    if (high < 0 || low < 0) return false;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return true;
}

}  // namespace

const std::string* PortalRecord::find(std::string_view name) const {
  for (const auto& [key, value] : fields)
    if (key == name) return &value;
  return nullptr;
}

std::string EncodePortalRecord(const PortalRecord& record) {
  std::string packet;
  AppendEscaped(packet, record.kind);
  packet += '\n';
  for (const auto& [name, value] : record.fields) {
    AppendEscaped(packet, name);
    packet += '\t';
    AppendEscaped(packet, value);
    packet += '\n';
  }
  return packet;
}

// Strict parse: the kind must not be empty, and every line needs its newline, a tab and a
// non-empty name. Values may be empty and names may repeat. On false the record can hold the
// fields read so far; fd is not touched here.
bool DecodePortalRecord(std::string_view packet, PortalRecord& record) {
  record.kind.clear();
  record.fields.clear();
  size_t end = packet.find('\n');
  if (end == std::string_view::npos || !Unescape(packet.substr(0, end), record.kind) || record.kind.empty())
    return false;
  packet.remove_prefix(end + 1);
  while (!packet.empty()) {
    end = packet.find('\n');
    if (end == std::string_view::npos) return false;
    std::string_view line = packet.substr(0, end);
    size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return false;
    std::string name, value;
    if (!Unescape(line.substr(0, tab), name) || !Unescape(line.substr(tab + 1), value) || name.empty())
      return false;
    record.fields.emplace_back(std::move(name), std::move(value));
    packet.remove_prefix(end + 1);
  }
  return true;
}

bool SendPortalRecord(int socket, const PortalRecord& record, std::string& error) {
  std::string packet = EncodePortalRecord(record);
  // Measured after escaping, which can triple a byte's size.
  if (packet.size() > kMaxPortalRecordBytes) {
    error = "a portal record of " + std::to_string(packet.size()) + " bytes is too long";
    return false;
  }
  iovec part{packet.data(), packet.size()};
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  // Control data is attached only when there is a descriptor to pass. The kernel gives the
  // receiver its own duplicate, so the caller's descriptor stays open and remains the caller's to
  // close.
  if (record.fd >= 0) {
    message.msg_control = control;
    message.msg_controllen = sizeof(control);
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &record.fd, sizeof(int));
  }
  ssize_t sent;
  // MSG_NOSIGNAL makes a closed peer an EPIPE error here instead of a SIGPIPE that could end the
  // process.
  do sent = sendmsg(socket, &message, MSG_NOSIGNAL);
  while (sent < 0 && errno == EINTR);
  if (sent != static_cast<ssize_t>(packet.size())) {
    error = std::string("cannot reach the other end of the portal link: ") + std::strerror(errno);
    return false;
  }
  return true;
}

int ReceivePortalRecord(int socket, PortalRecord& record, std::string& error) {
  // One byte above the limit, so a packet of 65537 bytes is seen to be too long; anything longer
  // sets MSG_TRUNC.
  auto buffer = std::make_unique<char[]>(kMaxPortalRecordBytes + 1);
  iovec part{buffer.get(), kMaxPortalRecordBytes + 1};
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  message.msg_control = control;
  message.msg_controllen = sizeof(control);
  ssize_t got;
  // Close-on-exec is set as the descriptor arrives, leaving no moment in which another thread's
  // exec could inherit it.
  do got = recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
  while (got < 0 && errno == EINTR);
  if (got < 0) {
    error = std::string("cannot read the portal link: ") + std::strerror(errno);
    return -1;
  }
  // Every descriptor that came is taken now, so that none leaks on an error.
  int fd = -1;
  for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
    if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) continue;
    // The payload is what follows the header: with a 16-byte header, a cmsg_len of 20 means one
    // descriptor. Alignment padding can leave room for a second, so the first is kept and the
    // others are closed.
    size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (size_t i = 0; i < count; ++i) {
      int passed;
      std::memcpy(&passed, CMSG_DATA(header) + i * sizeof(int), sizeof(int));
      if (fd < 0)
        fd = passed;
      else
        close(passed);
    }
  }
  // Zero bytes without a descriptor is taken as the peer's close; zero bytes with one goes on to
  // fail decoding, which closes the descriptor.
  if (got == 0 && fd < 0) return 0;
  bool bad = (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) ||
             static_cast<size_t>(got) > kMaxPortalRecordBytes ||
             !DecodePortalRecord(std::string_view(buffer.get(), static_cast<size_t>(got)), record);
  if (bad) {
    if (fd >= 0) close(fd);
    error = "the portal link sent a malformed record";
    return -1;
  }
  // Ownership passes to the caller only on success; a record without a descriptor gets -1,
  // replacing a value left from earlier use.
  record.fd = fd;
  return 1;
}

}  // namespace host
