// Daemon.cpp - spawn with an inherited pipe, read its first line with a deadline.
#include "Daemon.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "ProgramRunner.h"

pid_t StartDaemon(std::vector<std::string> program, std::string& line, std::string& error,
                  const std::vector<std::pair<std::string, std::string>>& environment) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    error = "no pipe";
    return -1;
  }
  // Only the read end closes on exec. The write end must stay inheritable, as the program reports
  // through it.
  fcntl(pipeFds[0], F_SETFD, FD_CLOEXEC);
  // With 5 as the write end, "--print-address={fd}" becomes "--print-address=5".
  for (std::string& arg : program)
    if (size_t at = arg.find("{fd}"); at != std::string::npos) arg.replace(at, 4, std::to_string(pipeFds[1]));
  std::vector<std::string> envStrings = MergedEnvironment(environment);
  // These arrays point into program and envStrings, so neither may change between here and the
  // spawn.
  std::vector<char*> argv, envp;
  for (std::string& arg : program) argv.push_back(arg.data());
  argv.push_back(nullptr);
  for (std::string& entry : envStrings) envp.push_back(entry.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // While this process held a write end, read() could not see the end of the pipe if the program
  // died early.
  close(pipeFds[1]);
  // posix_spawnp() returns the error number itself, so errno is not consulted.
  if (rc != 0) {
    close(pipeFds[0]);
    error = "cannot run " + program[0] + ": " + std::strerror(rc);
    return -1;
  }
  line.clear();
  for (;;) {
    pollfd fd{pipeFds[0], POLLIN, 0};
    if (poll(&fd, 1, 15000) <= 0) break;
    char c = 0;
    if (read(pipeFds[0], &c, 1) != 1 || c == '\n') break;
    line += c;
  }
  close(pipeFds[0]);
  // Nothing arrived before a timeout, the end of the pipe or a bare newline.
  if (line.empty()) {
    error = program[0] + " did not start";
    StopDaemon(pid);
    return -1;
  }
  return pid;
}

// The guard matters: kill() with 0 or -1 would signal a whole group of processes. SessionBus
// passes -1 after a failed start.
void StopDaemon(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}
