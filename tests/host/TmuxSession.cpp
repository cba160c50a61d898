// TmuxSession.cpp - driving a program through a private tmux server.
#include "TmuxSession.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "ProgramRunner.h"

namespace {

// Together with the process id this keeps socket names apart, both between sessions of one test
// process and between test processes running at once.
std::atomic<int> counter{0};
// An empty TMUX keeps the private server from being taken for a nested session when the tests
// themselves run inside tmux.
const std::vector<std::pair<std::string, std::string>> kEnvironment{
    {"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}, {"TMUX", ""}};

void Sleep(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace

bool TmuxSession::installed() {
  return access("/usr/bin/tmux", X_OK) == 0;
}

TmuxSession::TmuxSession(const std::string& command, const std::string& statusFile)
    : statusFile_(statusFile) {
  socket_ = "printdialog-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
  // The shell writes the status only once the command has ended, so the file's content doubles as
  // the sign of exit that waitForExit() polls for.
  std::string wrapped = command + "; echo $? > " + statusFile;
  // No user configuration is read, and the detached screen is fixed at 80 by 24, so rows and
  // columns in the tests stay predictable.
  ProgramResult r = RunProgram({"tmux", "-L", socket_, "-f", "/dev/null", "new-session", "-d", "-x", "80",
                                "-y", "24", "-s", "dialog", "/bin/sh", "-c", wrapped},
                               "", kEnvironment, 30);
  started_ = r.exitStatus == 0;
  // A second window keeps the server alive after the program ends, and lets the bell
  // flag be cleared by switching windows.
  if (started_) run({"new-window", "-d", "-t", "dialog:9", "sleep", "600"});
}

TmuxSession::~TmuxSession() {
  RunProgram({"tmux", "-L", socket_, "kill-server"}, "", kEnvironment, 30);
}

std::string TmuxSession::run(const std::vector<std::string>& args) const {
  std::vector<std::string> argv{"tmux", "-L", socket_};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv, "", kEnvironment, 30).out;
}

// Without -l tmux looks each argument up as a key name, so "Enter" or "C-u" is one key press;
// type() sends the same word letter by letter.
void TmuxSession::keys(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    run({"send-keys", "-t", "dialog:0", name});
  }
}

void TmuxSession::type(const std::string& text) {
  run({"send-keys", "-t", "dialog:0", "-l", text});
}

void TmuxSession::paste(const std::string& text) {
  run({"set-buffer", "-b", "test", text});
  run({"paste-buffer", "-p", "-b", "test", "-t", "dialog:0"});
}

// Row and col count from 0. The mouse report holds button + 32, then column and row + 33: click(1,
// 40) presses with the bytes 32, 73, 34, and button code 3 reports the release.
void TmuxSession::click(int row, int col) {
  auto at = [&](int button) {
    std::string report = "\033[M";
    report += static_cast<char>(32 + button);
    report += static_cast<char>(33 + col);
    report += static_cast<char>(33 + row);
    return report;
  };
  run({"send-keys", "-t", "dialog:0", "-l", at(0)});
  run({"send-keys", "-t", "dialog:0", "-l", at(3)});
}

std::string TmuxSession::screen() {
  return run({"capture-pane", "-p", "-t", "dialog:0"});
}

bool TmuxSession::waitFor(const std::string& text, std::string* lastScreen, int timeoutMs) {
  return waitUntil([&](const std::string& shown) { return shown.find(text) != std::string::npos; },
                   lastScreen, timeoutMs);
}

bool TmuxSession::waitUntil(const std::function<bool(const std::string&)>& shows, std::string* lastScreen,
                            int timeoutMs) {
  // The program draws each screen in one write; a capture made while tmux was still
  // reading that write can hold half of it, so the screen wanted must also be the one
  // that the next capture returns.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::string shown = screen();
  for (;;) {
    if (shows(shown)) {
      std::string again = screen();
      if (again == shown) {
        if (lastScreen) *lastScreen = shown;
        return true;
      }
      // The newer capture is judged afresh, since the text may be gone from it.
      shown = std::move(again);
      continue;
    }
    if (std::chrono::steady_clock::now() >= deadline) break;
    Sleep(10);
    shown = screen();
  }
  if (lastScreen) *lastScreen = shown;
  return false;
}

bool TmuxSession::bellRang(int timeoutMs) {
  for (int waited = 0; waited <= timeoutMs; waited += 50) {
    if (run({"display-message", "-p", "-t", "dialog:0", "#{window_bell_flag}"}).find('1') !=
        std::string::npos)
      return true;
    Sleep(50);
  }
  return false;
}

// Selecting a window clears its flag, but only on a real switch, hence the detour through window
// 9; ending on 0 makes the dialog current again.
void TmuxSession::clearBell() {
  run({"select-window", "-t", "dialog:9"});
  run({"select-window", "-t", "dialog:0"});
}

// A missing or still empty file fails the extraction and is polled again; -1 means time ran out. A
// leftover file would be read at once, so each session needs its own.
int TmuxSession::waitForExit(int timeoutMs) {
  for (int waited = 0; waited <= timeoutMs; waited += 50) {
    std::ifstream in(statusFile_);
    int status = -1;
    if (in >> status) return status;
    Sleep(50);
  }
  return -1;
}
