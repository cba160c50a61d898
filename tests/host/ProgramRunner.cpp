// ProgramRunner.cpp - spawning printdialog with pipes and a deadline.
#include "ProgramRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

// Starts a program with its standard streams on three pipes, feeds its input, collects both
// outputs and reaps it, with a deadline on the exchange. RunPrintDialog puts the built binary
// first and adds settings that keep the machine's own printing out, then hands over to RunProgram.
// That merges the environment, spawns the child and polls until both outputs reach end of file or
// time runs out, and only then collects the exit status. TempFolder is independent of this and
// gives tests a scratch folder.
extern char** environ;

std::vector<std::string> ProgramResult::lines() const {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

ProgramResult RunPrintDialog(const std::vector<std::string>& args, const std::string& input,
                             const std::vector<std::pair<std::string, std::string>>& environment,
                             int timeoutSeconds, const std::function<void(pid_t)>& alongside) {
  std::vector<std::string> argv{PRINTDIALOG_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  // The machine's own print server and default printer stay out of the tests: no server
  // answers and no destination is named unless the test says otherwise.
  std::vector<std::pair<std::string, std::string>> hermetic{
      {"CUPS_SERVER", "/nonexistent/printdialog-test.sock"}, {"LPDEST", ""}, {"PRINTER", ""}};
  for (const auto& entry : environment) {
    bool replaced = false;
    // A caller's entry overwrites the default of the same name in place, so {"LPDEST", "Six"}
    // takes the place of the empty LPDEST. Other names are appended.
    for (auto& [name, value] : hermetic)
      if (name == entry.first) value = entry.second, replaced = true;
    if (!replaced) hermetic.push_back(entry);
  }
  return RunProgram(argv, input, hermetic, timeoutSeconds, alongside);
}

std::vector<std::string> MergedEnvironment(
    const std::vector<std::pair<std::string, std::string>>& environment) {
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    bool replaced = false;
    // The "=" is part of the comparison, so setting HOME drops "HOME=/x" but leaves "HOMEDIR=/x"
    // alone.
    for (const auto& [name, value] : environment) replaced |= entry.rfind(name + "=", 0) == 0;
    if (!replaced) envStrings.push_back(entry);
  }
  // A name given twice takes its last value.
  for (size_t i = 0; i < environment.size(); ++i) {
    const auto& [name, value] = environment[i];
    bool later = false;
    for (size_t j = i + 1; j < environment.size(); ++j) later |= environment[j].first == name;
    // For {A, 1} followed by {A, ""} nothing is added: the first has a later entry and the last is
    // empty. The inherited A was dropped above, so A ends up unset.
    if (!later && !value.empty()) envStrings.push_back(name + "=" + value);
  }
  return envStrings;
}

ProgramResult RunProgram(const std::vector<std::string>& program, const std::string& input,
                         const std::vector<std::pair<std::string, std::string>>& environment,
                         int timeoutSeconds, const std::function<void(pid_t)>& alongside) {
  ProgramResult result;
  int in[2], out[2], err[2];
  // Close-on-exec keeps these ends out of other programs this process starts, where a stray copy
  // of a write end would hold back end of file. The dup2 actions below give the child copies
  // without that flag.
  if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) return result;

  // A copy, because argv needs writable char pointers. They point into these strings, which must
  // stay unchanged until the spawn.
  std::vector<std::string> argStrings = program;
  std::vector<char*> argv;
  for (std::string& arg : argStrings) argv.push_back(arg.data());
  argv.push_back(nullptr);

  std::vector<std::string> envStrings = MergedEnvironment(environment);
  std::vector<char*> envp;
  for (std::string& entry : envStrings) envp.push_back(entry.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  // The program starts with its standard streams only, whatever this process has open.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The child's ends are closed here, or this process's own write ends would keep the outputs from
  // ever reaching end of file.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // posix_spawnp returns the error number itself, so strerror gets rc and not errno.
  if (rc != 0) {
    close(in[1]);
    close(out[0]);
    close(err[0]);
    result.err = "cannot start " + argStrings[0] + ": " + std::strerror(rc);
    return result;
  }

  std::thread helper;
  if (alongside) helper = std::thread(alongside, pid);

  // Feed standard input and drain both outputs together, so no pipe fills up.
  signal(SIGPIPE, SIG_IGN);
  size_t written = 0;
  int inFd = in[1];
  if (input.empty()) {
    close(inFd);
    inFd = -1;
  }
  auto started = std::chrono::steady_clock::now();
  auto deadline = started + std::chrono::seconds(timeoutSeconds);
  int readFds[2] = {out[0], err[0]};
  while (readFds[0] >= 0 || readFds[1] >= 0) {
    // poll ignores an entry with a negative descriptor, so closed streams keep their slots and the
    // indexes below stay fixed.
    pollfd fds[3] = {{readFds[0], POLLIN, 0}, {readFds[1], POLLIN, 0}, {inFd, POLLOUT, 0}};
    int waitMs = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
            .count());
    // The killed child is still reaped by wait4 below, where its signal gives an exit status of
    // -1.
    if (waitMs <= 0) {
      kill(pid, SIGKILL);
      break;
    }
    if (poll(fds, 3, waitMs) < 0) continue;
    char buffer[4096];
    for (int i = 0; i < 2; ++i) {
      // A hangup can arrive with data still in the pipe, so reading goes on until read returns 0
      // or fails.
      if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0)
        (i == 0 ? result.out : result.err).append(buffer, static_cast<size_t>(n));
      else {
        close(readFds[i]);
        readFds[i] = -1;
      }
    }
    if (inFd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t n = write(inFd, input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<size_t>(n);
      // Closing after the last byte gives the program end of file on its input. With SIGPIPE
      // ignored, a program that stopped reading makes write return -1 and not end the test
      // process.
      if (n < 0 || written == input.size()) {
        close(inFd);
        inFd = -1;
      }
    }
  }
  if (inFd >= 0) close(inFd);
  for (int fd : readFds)
    if (fd >= 0) close(fd);
  int status = 0;
  rusage usage{};
  // wait4 reports the usage of this one child, not a total over the children run so far.
  wait4(pid, &status, 0, &usage);
  result.maxResidentKiB = usage.ru_maxrss;
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // Destroying a std::thread that is still joinable would terminate the test process.
  if (helper.joinable()) helper.join();
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

TempFolder::TempFolder() {
  std::string pattern = std::filesystem::temp_directory_path().string() + "/printdialog-test.XXXXXX";
  // mkdtemp needs a writable, NUL-terminated buffer. If it fails, path_ stays empty and the
  // destructor removes nothing.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data())) path_ = name.data();
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The error_code overload reports failures without throwing, which matters in a destructor.
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::write(const std::string& name, const std::string& text) const {
  // The temporary stream is closed at the end of this statement, so the text is in the file before
  // the path is returned.
  std::ofstream(file(name)) << text;
  return file(name);
}

std::string TempFolder::read(const std::string& name) const {
  std::ifstream in(file(name));
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
