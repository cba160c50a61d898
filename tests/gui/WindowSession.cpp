// WindowSession.cpp - spawning the window, reading its event log, and xdotool.
#include "WindowSession.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

// Runs a program in a window on a private X display, sends it mouse and key input through xdotool,
// and learns what it did from the lines it appends to a log file. waitFor() polls that file from
// mark_ onward and moves mark_ past each match, so a test's waits follow the order of the log. It
// also picks up window_ from the log, so a wait must have met a line with an "xid" before click()
// or screenRect() can name the window. The destructor stops the process and puts its warnings in a
// list shared by the sessions, which TakeWarnings() empties.
WindowSession::WindowSession(const XvfbServer& server, const std::vector<std::string>& args,
                             const std::vector<std::pair<std::string, std::string>>& environment)
    : server_(server) {
  eventLog_ = folder_.file("events.jsonl");
  std::vector<std::string> argStrings{PRINTDIALOG_PATH, "--gui", "--event-log", eventLog_};
  // The built-in sample printer unless a test names one: the machine's own CUPS default
  // is no part of a test.
  bool namesPrinter = std::find(args.begin(), args.end(), "--printer") != args.end() ||
                      std::find(args.begin(), args.end(), "--ppd") != args.end();
  if (!namesPrinter) argStrings.push_back("--sample");
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  // The cairo renderer draws the same on every machine. GL stays off: on a server
  // without a GPU, GDK would load Mesa's software driver, which keeps an allocation
  // past its unloading that the leak checker cannot place. Accessibility is asked for
  // by the tests that look at it.
  std::vector<std::pair<std::string, std::string>> env{{"DISPLAY", server.display()},
                                                       {"WAYLAND_DISPLAY", ""},
                                                       {"GSK_RENDERER", "cairo"},
                                                       {"GDK_DEBUG", "gl-disable"},
                                                       {"GTK_A11Y", "none"}};
  // The test's own entries win over these defaults.
  std::erase_if(env, [&](const auto& entry) {
    // A caller's own GTK_A11Y entry, for example, removes the default "none", so the list never
    // holds a default and the caller's value for one name.
    return std::any_of(environment.begin(), environment.end(),
                       [&](const auto& own) { return own.first == entry.first; });
  });
  env.insert(env.end(), environment.begin(), environment.end());
  // If the start fails, pid_ is -1, and waitFor() then returns "" after its first look at the log
  // instead of using up the timeout.
  pid_ = SpawnProgram(argStrings, env, folder_.file("stdout"), folder_.file("stderr"));
}

// pid_ stays -1 here, which elsewhere means that the program has ended; watching_ keeps waitFor()
// from giving up for that reason.
WindowSession::WindowSession(const XvfbServer& server, EventLogOf eventLog)
    : server_(server), eventLog_(std::move(eventLog.path)), watching_(true) {}

pid_t SpawnProgram(const std::vector<std::string>& program,
                   const std::vector<std::pair<std::string, std::string>>& environment,
                   const std::string& outPath, const std::string& errPath) {
  std::vector<std::string> argStrings = program, envStrings = MergedEnvironment(environment);
  // The pointers lead into argStrings and envStrings, so neither may change before the spawn. Both
  // arrays must end with a null pointer.
  std::vector<char*> argv, envp;
  for (std::string& arg : argStrings) argv.push_back(arg.data());
  argv.push_back(nullptr);
  for (std::string& entry : envStrings) envp.push_back(entry.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Reading standard input gives end of file at once, so the program cannot wait for the terminal
  // of the test run.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  // posix_spawn returns an error number and may leave pid unspecified, hence the reset. It does
  // not search PATH, so argv[0] has to be a path.
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The process is killed and reaped before its standard error is read, so the file can grow no
// more. The test of pid_ matters: kill() with -1 would signal every process the user may signal.
WindowSession::~WindowSession() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (allowWarnings_) return;
  std::vector<std::string> found = warnings();
  EndedWarnings().insert(EndedWarnings().end(), found.begin(), found.end());
}

std::vector<std::string>& WindowSession::EndedWarnings() {
  static std::vector<std::string> warnings;
  return warnings;
}

std::vector<std::string> WindowSession::TakeWarnings() {
  std::vector<std::string> taken;
  // The swap empties the shared list, so a warning is reported to one caller only.
  taken.swap(EndedWarnings());
  return taken;
}

std::vector<std::string> WindowSession::warnings() const {
  std::vector<std::string> found;
  std::istringstream in(standardError());
  for (std::string line; std::getline(in, line);)
    if (line.find("-WARNING **") != std::string::npos || line.find("-CRITICAL **") != std::string::npos)
      found.push_back(line);
  return found;
}

// The file is read again from its start on each call, and one that cannot be opened gives no
// events. Empty lines are not counted, so mark_ is an index into this list, not a line number of
// the file.
std::vector<std::string> WindowSession::events() const {
  std::vector<std::string> lines;
  std::ifstream in(eventLog_);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

// Searches the whole log from its end and takes no notice of mark_.
std::string WindowSession::last(const std::string& part) const {
  std::vector<std::string> all = events();
  for (auto line = all.rbegin(); line != all.rend(); ++line)
    if (line->find(part) != std::string::npos) return *line;
  return "";
}

void WindowSession::mark() {
  // With 7 events logged the mark is 7, the index of the next one to come.
  mark_ = events().size();
}

// All parts must be in one line. A match also puts the lines before it out of reach of later
// waits, while a timeout leaves mark_ alone, so the next wait looks at the same lines again. The
// log is read at least once, even with a timeout of 0.
std::string WindowSession::waitFor(const std::vector<std::string>& parts, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  size_t seen = mark_;
  do {
    std::vector<std::string> all = events();
    for (; seen < all.size(); ++seen) {
      const std::string& line = all[seen];
      // Taken from each line looked at, matching or not. The 6 is the length of "xid": with its
      // quotes and colon.
      if (size_t at = line.find("\"xid\":"); at != std::string::npos)
        window_ = std::atol(line.c_str() + at + 6);
      bool matches = true;
      for (const std::string& part : parts) matches = matches && line.find(part) != std::string::npos;
      if (matches) {
        mark_ = seen + 1;
        return line;
      }
    }
    if (pid_ > 0 && waitpid(pid_, &exitStatus_, WNOHANG) == pid_) {
      // Once reaped, the process ID may be given to another process, so it must not be signalled
      // or waited for again. waitForExit() later returns the status stored here.
      pid_ = -1;
      exitStatus_ = WIFEXITED(exitStatus_) ? WEXITSTATUS(exitStatus_) : -1;
    }
    // The program may have logged more between the read above and its end. With 4 lines seen and 5
    // in the file, another round is made.
    if (!watching_ && pid_ < 0 && seen >= events().size()) return "";  // ended without it
    // With no descriptors to watch, poll() is just a sleep of 20 ms.
    poll(nullptr, 0, 20);
  } while (std::chrono::steady_clock::now() < deadline);
  return "";
}

// If waitFor() has already reaped the process, the loop is skipped and the stored status returned.
// A program ended by a signal gives -1, as a timeout does.
int WindowSession::waitForExit(int timeoutSeconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  while (pid_ > 0) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
      exitStatus_ = -1;
      break;
    }
    poll(nullptr, 0, 20);
  }
  return exitStatus_;
}

bool WindowSession::xdo(const std::vector<std::string>& args) {
  std::vector<std::string> program{"xdotool"};
  program.insert(program.end(), args.begin(), args.end());
  return RunProgram(program, "", {{"DISPLAY", server_.display()}}, 20).exitStatus == 0;
}

std::optional<WindowRect> WindowSession::screenRect() {
  ProgramResult result = RunProgram({"xdotool", "getwindowgeometry", "--shell", std::to_string(window_)}, "",
                                    {{"DISPLAY", server_.display()}}, 20);
  if (result.exitStatus != 0) return std::nullopt;
  WindowRect rect{-1, -1, -1, -1};
  const char* names[] = {"X=", "Y=", "WIDTH=", "HEIGHT="};
  for (int i = 0; i < 4; ++i) {
    // The newline ties the name to the start of a line; the first line has none before it and is
    // tested apart. In "WINDOW=8\nX=10" the newline is at 8, so at becomes 9 and the number is
    // read from 11.
    size_t at = result.out.find(std::string("\n") + names[i]);
    if (at == std::string::npos && result.out.rfind(names[i], 0) == 0)
      at = 0;
    else if (at != std::string::npos)
      ++at;
    if (at == std::string::npos) return std::nullopt;
    rect[static_cast<size_t>(i)] = std::atoi(result.out.c_str() + at + std::string(names[i]).size());
  }
  return rect;
}

// Clicks the middle: {10, 20, 100, 30} gives 60, 35. The place is relative to window_, so a result
// of screenRect() does not fit here.
bool WindowSession::click(const WindowRect& rect) {
  return xdo({"mousemove", "--sync", "--window", std::to_string(window_),
              std::to_string(rect[0] + rect[2] / 2), std::to_string(rect[1] + rect[3] / 2), "click", "1"});
}

std::vector<std::string> WindowSession::shownWindows() {
  ProgramResult result = RunProgram({"xdotool", "search", "--onlyvisible", "--maxdepth", "1", "--name", ""},
                                    "", {{"DISPLAY", server_.display()}}, 20);
  std::vector<std::string> windows;
  std::istringstream lines(result.out);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) windows.push_back(line);
  return windows;
}

bool WindowSession::clickToOpen(const WindowRect& rect, int timeoutMs) {
  // Listed before the click, or a popup that opens quickly would count as an old window.
  const std::vector<std::string> before = shownWindows();
  if (!click(rect)) return false;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  do {
    for (const std::string& window : shownWindows())
      if (std::find(before.begin(), before.end(), window) == before.end()) return true;
    poll(nullptr, 0, 20);
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

bool WindowSession::type(const std::string& text) {
  return xdo({"type", "--delay", "30", text});
}

bool WindowSession::key(const std::string& name) {
  return xdo({"key", "--delay", "30", name});
}

std::optional<WindowRect> RectOf(const std::string& event, const std::string& member) {
  size_t at = event.find(member);
  if (at == std::string::npos) return std::nullopt;
  at += member.size();
  // Right after a top-level key comes its own array. Otherwise the next "window" after the member
  // is used, so it must follow the member in the line; 9 is the length of that key with quotes and
  // colon.
  if (at >= event.size() || event[at] != '[') {
    at = event.find("\"window\":", at);
    if (at == std::string::npos) return std::nullopt;
    at += 9;
  }
  if (event.compare(at, 1, "[") != 0) return std::nullopt;
  WindowRect rect{};
  const char* p = event.c_str() + at + 1;
  for (int& value : rect) {
    char* end = nullptr;
    value = static_cast<int>(std::strtol(p, &end, 10));
    // No number where one is due, as in an array that is too short, gives no rectangle.
    if (end == p) return std::nullopt;
    p = end + 1;
  }
  return rect;
}
