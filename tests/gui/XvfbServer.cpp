// XvfbServer.cpp - Xvfb tells its display number through a pipe (-displayfd).
#include "XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <vector>

extern char** environ;

XvfbServer::XvfbServer() {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    error_ = "no pipe";
    return;
  }
  fcntl(pipeFds[0], F_SETFD, FD_CLOEXEC);
  std::vector<std::string> args{"Xvfb",         "-displayfd", std::to_string(pipeFds[1]),
                                "-screen",      "0",          "800x600x24",
                                "-nolisten",    "tcp",        "-fbdir",
                                folder_.path(), "-noreset"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  int rc = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (rc != 0) {
    pid_ = -1;
    close(pipeFds[0]);
    error_ = std::string("cannot run Xvfb (Debian: xvfb): ") + std::strerror(rc);
    return;
  }
  // The display number and a newline, once the server accepts clients.
  std::string number;
  for (;;) {
    pollfd fd{pipeFds[0], POLLIN, 0};
    if (poll(&fd, 1, 15000) <= 0) break;
    char c = 0;
    if (read(pipeFds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(pipeFds[0]);
  if (number.empty()) {
    error_ = "Xvfb did not start";
    return;
  }
  display_ = ":" + number;
}

XvfbServer::~XvfbServer() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}
