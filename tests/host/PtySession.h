// PtySession.h - printdialog on a pseudo-terminal of the test's own, with no controlling
// terminal: the test writes raw bytes at it (what a Latin-1 terminal sends, say) and can
// take the terminal away without any hangup signal, by closing its side.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

class PtySession {
 public:
  // Start printdialog with args on a new 80x24 pseudo-terminal (TERM=xterm), with the
  // entries of environment (NAME, VALUE) on top of the test's own.
  explicit PtySession(const std::vector<std::string>& args,
                      const std::vector<std::pair<std::string, std::string>>& environment = {});
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // Wait until the output so far holds text; false on timeout.
  bool waitFor(const std::string& text, int timeoutMs = 20000);
  // Everything the program wrote to the terminal so far.
  const std::string& output() const { return output_; }
  void write(const std::string& bytes);
  // Close the terminal's other side: the program's reads fail, no signal is sent.
  void closeTerminal();
  // Wait for the exit status; -1 on timeout (the program is then killed) or a signal.
  int waitForExit(int timeoutMs = 20000);

 private:
  void readAvailable(int waitMs);
  int master_ = -1;
  pid_t pid_ = -1;
  std::string output_;
};
