// StandardInput.cpp - standard input as a document, and /dev/tty in its place for keys.
#include "StandardInput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host {
namespace {

// Where the document is read from: standard input until it is moved aside.
int documentDescriptor = STDIN_FILENO;

}  // namespace

bool MoveStandardInputAside(std::string& error) {
  int terminal = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0) {
    error = std::string("the dialog reads its keys from the terminal, and /dev/tty cannot be opened: ") +
            std::strerror(errno);
    return false;
  }
  int kept = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
  if (kept < 0 || dup2(terminal, STDIN_FILENO) < 0) {
    error = std::string("cannot keep standard input aside: ") + std::strerror(errno);
    if (kept >= 0) close(kept);
    close(terminal);
    return false;
  }
  close(terminal);
  documentDescriptor = kept;
  return true;
}

bool ReadStandardInput(size_t maxBytes, std::string& bytes, std::string& error) {
  bytes.clear();
  char buffer[64 * 1024];
  for (;;) {
    ssize_t got = read(documentDescriptor, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = std::string("cannot read the document from standard input: ") + std::strerror(errno);
      return false;
    }
    if (got == 0) return true;
    if (bytes.size() + static_cast<size_t>(got) > maxBytes) {
      error = "the document on standard input is larger than " + std::to_string(maxBytes >> 20) + " MiB";
      return false;
    }
    bytes.append(buffer, static_cast<size_t>(got));
  }
}

}  // namespace host
