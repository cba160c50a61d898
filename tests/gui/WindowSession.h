// WindowSession.h - printdialog --gui on a private X server, driven with xdotool as a
// person would, and watched through its event log.
#pragma once

#include <sys/types.h>

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ProgramRunner.h"
#include "XvfbServer.h"

// x, y, width, height in the window.
using WindowRect = std::array<int, 4>;

class WindowSession {
 public:
  // Starts printdialog --gui --event-log ... with args, on the server's display.
  WindowSession(const XvfbServer& server, const std::vector<std::string>& args,
                const std::vector<std::pair<std::string, std::string>>& environment = {});
  // Watches the event log that another program's window writes (the print portal's
  // dialog): no process of its own; waitForExit() is not for it.
  struct EventLogOf {
    explicit EventLogOf(std::string log) : path(std::move(log)) {}
    std::string path;
  };
  WindowSession(const XvfbServer& server, EventLogOf eventLog);
  ~WindowSession();
  WindowSession(const WindowSession&) = delete;
  WindowSession& operator=(const WindowSession&) = delete;

  // 'waitFor()' - The first event after the mark that contains every part ("" on timeout).
  std::string waitFor(const std::vector<std::string>& parts, int timeoutMs = 30000);
  // Later waits look only at events logged from now on.
  void mark();
  // Every event logged so far.
  std::vector<std::string> events() const;
  // The newest event that contains part ("" if none).
  std::string last(const std::string& part) const;
  // 'waitForExit()' - printdialog's exit status; -1 if it did not end in time (then killed).
  int waitForExit(int timeoutSeconds = 60);

  // The program's process, while it runs (-1 after waitForExit).
  pid_t pid() const { return pid_; }
  // The X window, known once the first frame is painted.
  long window() const { return window_; }
  // The window's place on the screen (x, y, width, height).
  std::optional<WindowRect> screenRect();
  // xdotool on the server's display; true when it succeeded.
  bool xdo(const std::vector<std::string>& args);
  bool click(const WindowRect& rect);
  // 'clickToOpen()' - Click rect and wait, up to timeoutMs, for the popup it opens (a drop-down's
  // list): a top-level window shown that was not shown before. False when none came.
  bool clickToOpen(const WindowRect& rect, int timeoutMs = 10000);
  // The server's top-level windows that are shown now.
  std::vector<std::string> shownWindows();
  bool type(const std::string& text);
  bool key(const std::string& name);

  // Warnings (GLib's "-WARNING **" and "-CRITICAL **" lines) on the program's standard
  // error. When the session ends they are kept for TakeWarnings(), unless the test
  // expects them.
  void allowWarnings() { allowWarnings_ = true; }
  std::vector<std::string> warnings() const;
  // 'TakeWarnings()' - The warnings of every session ended since the last call.
  static std::vector<std::string> TakeWarnings();

  const std::string& folder() const { return folder_.path(); }
  std::string standardError() const { return folder_.read("stderr"); }
  std::string standardOutput() const { return folder_.read("stdout"); }

 private:
  static std::vector<std::string>& EndedWarnings();
  const XvfbServer& server_;
  TempFolder folder_;
  pid_t pid_ = -1;
  int exitStatus_ = -1;
  size_t mark_ = 0;
  long window_ = 0;
  bool allowWarnings_ = false;
  std::string eventLog_;   // the log watched
  bool watching_ = false;  // another program's log: its end is not ours to see
};

// 'SpawnProgram()' - Start program (path first) with the environment entries on top of
// this process's, standard output and error to the files; its process ID, -1 on failure.
pid_t SpawnProgram(const std::vector<std::string>& program,
                   const std::vector<std::pair<std::string, std::string>>& environment,
                   const std::string& outPath, const std::string& errPath);

// 'RectOf()' - In an event, the "window" rectangle of the first object that has member
// (e.g. "\"title\":\"Printer\"" or "\"kind\":\"pwtx\""), or of the top-level key
// (e.g. "\"print\":").
std::optional<WindowRect> RectOf(const std::string& event, const std::string& member);
