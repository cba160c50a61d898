// TmuxSession.h - a terminal program run inside a private tmux server, for tests that
// type at the program and read its screen (send-keys, capture-pane). Each session uses
// its own server socket (-L name), so tests may run at once. Keys are sent without
// waiting: the program reads them in order. A test waits for what it expects to see
// (waitFor, waitUntil), the bell, or the exit, each with a deadline.
#pragma once

#include <functional>
#include <string>
#include <vector>

class TmuxSession {
 public:
  // Start command (run by /bin/sh) in an 80x24 window; its exit status goes to statusFile.
  TmuxSession(const std::string& command, const std::string& statusFile);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  static bool installed();
  bool started() const { return started_; }
  // Keys by tmux name ("Tab", "BTab", "Down", "Space", "Enter", "Escape", "F2", "C-v").
  void keys(const std::vector<std::string>& names);
  // Literal text, one key per character.
  void type(const std::string& text);
  // A bracketed paste of text, as a terminal delivers a paste.
  void paste(const std::string& text);
  // A click of the left mouse button on the cell at row, col (0-based), as an xterm
  // mouse report.
  void click(int row, int col);
  std::string screen();
  // Wait until the screen shows text; lastScreen gets that screen (the last one on timeout).
  bool waitFor(const std::string& text, std::string* lastScreen = nullptr, int timeoutMs = 30000);
  // Wait until the screen is as shows() wants it; lastScreen as for waitFor.
  bool waitUntil(const std::function<bool(const std::string&)>& shows, std::string* lastScreen = nullptr,
                 int timeoutMs = 30000);
  // Whether the bell rang since the last clearBell(), waiting up to timeoutMs for it.
  bool bellRang(int timeoutMs = 15000);
  void clearBell();
  // Wait for the program's exit status; -1 on timeout.
  int waitForExit(int timeoutMs = 60000);

 private:
  std::vector<std::string> tmux(const std::vector<std::string>& args) const;
  std::string run(const std::vector<std::string>& args) const;
  std::string socket_;
  std::string statusFile_;
  bool started_ = false;
};
