// PrivateCupsd.cpp - start, use and stop a private cupsd for one test.
#include "PrivateCupsd.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

// Runs a scheduler out of a throwaway folder and drives it with the CUPS command-line tools.
// Starting has a fixed order: make the folder, fill the ServerBin, write both configuration files,
// spawn cupsd, then poll its socket until a connect succeeds; a step that fails leaves its reason
// in error_ and ends the sequence. From then on pid_ tells whether there is a server, and socket_
// is what spawned tools get as CUPS_SERVER. Teardown stops the server first, then restores the
// environment, then deletes the folder.
extern char** environ;

namespace testsupport {
namespace {

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kLpadmin = "/usr/sbin/lpadmin";
constexpr const char* kLpstat = "/usr/bin/lpstat";
// The system's ServerBin (`cups-config --serverbin`) and our built filter.
constexpr const char* kSystemServerBin = TEST_CUPS_SERVERBIN;
// May be empty: makeServerBin then adds no filter of ours.
constexpr const char* kBuiltFilter = TEST_FILTER_PATH;
// A tool that has not finished by then is stuck (lpstat blocks for minutes on a server
// that accepts and never answers); it is killed and reported.
constexpr auto kToolTimeout = std::chrono::seconds(60);
// When this runs out, waitUntilReady sets error_ and stops the server.
constexpr auto kStartTimeout = std::chrono::seconds(30);
// The grace that stop() gives between SIGTERM and SIGKILL.
constexpr auto kStopTimeout = std::chrono::seconds(15);

bool isExecutable(const char* path) {
  return access(path, X_OK) == 0;
}

// A file that cannot be opened reads as "", the same as an empty one; errorLogSection relies on
// that when there is no log yet.
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

// The environment of this process with CUPS_SERVER set to server.
std::vector<std::string> environmentWithServer(const std::string& server) {
  std::vector<std::string> env;
  for (char** entry = environ; entry && *entry; ++entry) {
    // The 12 characters compared include the '=', so a variable whose name merely starts with
    // CUPS_SERVER is kept. Dropping the old entry leaves the tool just one value to find.
    if (std::strncmp(*entry, "CUPS_SERVER=", 12) != 0) env.emplace_back(*entry);
  }
  env.push_back("CUPS_SERVER=" + server);
  return env;
}

// The pointers lead into the strings' own buffers, so the vector passed in must stay alive and
// unchanged until posix_spawn has returned. The closing null is the end mark that argv and envp
// need.
std::vector<char*> cStrings(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (auto& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Wait for pid to end, at most timeout; SIGKILL after that. Returns the wait status or -1.
int waitWithTimeout(pid_t pid, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  for (;;) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return status;
    // A pid that is no longer our child ends the wait here at once instead of running to the
    // deadline.
    if (done < 0 && errno != EINTR) return -1;
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // SIGKILL cannot be caught, so the blocking wait below ends soon and reaps the child. The result
  // is -1 even though a status was collected, so a forced end never looks like an exit.
  kill(pid, SIGKILL);
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return -1;
}

}  // namespace

// lpstat is not checked; without it lpstatDeviceURI just returns "".
bool PrivateCupsd::installed() {
  return isExecutable(kCupsd) && isExecutable(kLpadmin);
}

PrivateCupsd::PrivateCupsd() : PrivateCupsd(Options{}) {}

// Failure does not throw: pid_ stays -1, so started() is false and error() says why. That is why
// the result of start() can be ignored.
PrivateCupsd::PrivateCupsd(const Options& options) {
  if (!installed()) {
    error_ = "cupsd is not installed";
    return;
  }
  start(options);
}

PrivateCupsd::~PrivateCupsd() {
  stop();
  if (changedEnvironment_) {
    if (hadServerVariable_)
      setenv("CUPS_SERVER", savedServerVariable_.c_str(), 1);
    else
      unsetenv("CUPS_SERVER");
    // Null drops the explicit server, so that libcups goes back to its defaults.
    cupsSetServer(nullptr);
  }
  if (!folder_.empty()) {
    // The error_code overload keeps a file that cannot be removed from throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
}

// The folder lives under /tmp whatever TMPDIR says: a local socket's path must stay
// short (sun_path holds 108 bytes).
bool PrivateCupsd::start(const Options& options) {
  // mkdtemp writes the final name over the X's, so this must be a writable array and not a pointer
  // to a literal.
  char templ[] = "/tmp/cupsd.XXXXXX";
  if (!mkdtemp(templ)) {
    error_ = std::string("mkdtemp: ") + std::strerror(errno);
    return false;
  }
  folder_ = templ;
  socket_ = folder_ + "/cups.sock";
  // cupsd stays root but runs its children (backends, filters) as lp, and refuses
  // User root: lp must be able to reach the folder and write the spool, cache and logs.
  chmod(folder_.c_str(), 0755);
  if (!makeServerBin() || !writeConfig(options)) return false;

  // The log folder is made by writeConfig, so the spawn has to come after it. Descriptor 2 is a
  // duplicate of 1, not a second open, so both share one file offset and do not overwrite each
  // other.
  std::string stderrPath = folder_ + "/log/cupsd.stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // With -f cupsd stays in the foreground, so the spawned pid is the server itself, which stop()
  // signals and waitUntilReady watches.
  std::vector<std::string> args = {
      kCupsd, "-f", "-c", folder_ + "/etc/cupsd.conf", "-s", folder_ + "/etc/cups-files.conf"};
  auto argv = cStrings(args);
  auto envStrings = environmentWithServer(socket_);
  auto envp = cStrings(envStrings);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, kCupsd, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    // posix_spawn returns the error number, so the message comes from rc and not from errno.
    error_ = std::string("cannot start cupsd: ") + std::strerror(rc);
    return false;
  }
  // Set before the server is ready, because waitUntilReady needs it to notice an early end and to
  // stop a server that stays silent.
  pid_ = pid;
  return waitUntilReady();
}

// cupsd runs only filters that are root-owned and not group- or world-writable when it
// runs as root, so the copy (not a link into the build tree, which lp may not even reach)
// is made 0755 in folders of the same kind.
bool MakeServerBin(const std::string& systemServerBin, const std::string& builtFilter,
                   const std::string& target, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(target + "/filter", ec);
  for (const auto& entry : fs::directory_iterator(systemServerBin, ec)) {
    if (entry.path().filename() == "filter") continue;
    fs::create_symlink(entry.path(), target + "/" + entry.path().filename().string(), ec);
    if (ec) break;
  }
  // The system's filter of our filter's name (the maker's, installed by a package) gets
  // no link: a copy over the link would write through it into the system's folder.
  const std::string ours = builtFilter.empty() ? "" : fs::path(builtFilter).filename().string();
  for (const auto& entry : fs::directory_iterator(systemServerBin + "/filter", ec)) {
    if (!ours.empty() && entry.path().filename() == ours) continue;
    fs::create_symlink(entry.path(), target + "/filter/" + entry.path().filename().string(), ec);
    if (ec) break;
  }
  if (!ec && !ours.empty()) {
    const std::string copy = target + "/filter/" + ours;
    fs::copy_file(builtFilter, copy, ec);
    if (!ec) chmod(copy.c_str(), 0755);
  }
  chmod(target.c_str(), 0755);
  chmod((target + "/filter").c_str(), 0755);
  if (ec) {
    error = "cannot make the ServerBin in " + target + ": " + ec.message();
    return false;
  }
  return true;
}

bool PrivateCupsd::makeServerBin() {
  return MakeServerBin(kSystemServerBin, kBuiltFilter, folder_ + "/serverbin", error_);
}

bool PrivateCupsd::writeConfig(const Options& options) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const char* sub : {"etc/ppd", "etc/ssl", "spool/tmp", "cache", "state", "log"}) {
    fs::create_directories(folder_ + "/" + sub, ec);
    if (ec) {
      error_ = "cannot create " + folder_ + "/" + sub + ": " + ec.message();
      return false;
    }
  }
  const bool asRoot = geteuid() == 0;
  if (asRoot) {
    struct passwd* lp = getpwnam("lp");
    struct group* lpGroup = getgrnam("lp");
    if (!lp || !lpGroup) {
      error_ = "user or group lp is missing";
      return false;
    }
    for (const char* sub : {"spool", "spool/tmp", "cache", "state", "log"}) {
      if (chown((folder_ + "/" + sub).c_str(), lp->pw_uid, lpGroup->gr_gid) != 0) {
        error_ = std::string("chown: ") + std::strerror(errno);
        return false;
      }
    }
  }

  std::string files;
  if (asRoot) files += "User lp\nGroup lp\nSystemGroup root\n";
  files += "ServerRoot " + folder_ + "/etc\n";
  files += "ServerBin " + folder_ + "/serverbin\n";
  files += "RequestRoot " + folder_ + "/spool\n";
  files += "TempDir " + folder_ + "/spool/tmp\n";
  files += "CacheDir " + folder_ + "/cache\n";
  files += "StateDir " + folder_ + "/state\n";
  files += "ErrorLog " + folder_ + "/log/error_log\n";
  files += "AccessLog " + folder_ + "/log/access_log\n";
  files += "PageLog " + folder_ + "/log/page_log\n";
  // The printcap file that cupsd keeps of its queues goes with the rest, not to /run/cups.
  files += "Printcap " + folder_ + "/state/printcap\n";
  files += std::string("FileDevice ") + (options.fileDevice ? "Yes" : "No") + "\n";
  // Without a certificate of its own (the keychain folder stays empty), cupsd refuses TLS.
  if (!options.tls) files += "CreateSelfSignedCerts No\n";

  std::string conf;
  conf += "Listen " + socket_ + "\n";
  // Reached under a network address (through a relay, say): any Host: field is taken.
  if (!options.tcpListen.empty()) conf += "Listen " + options.tcpListen + "\nServerAlias *\n";
  conf += "Browsing No\nBrowseLocalProtocols none\nDefaultAuthType None\nWebInterface No\n";
  conf += "LogLevel " + options.logLevel + "\nMaxLogSize 0\n";
  // When a job fails, cupsd writes its debug messages to the log whatever the LogLevel,
  // the filters' argv (a job password among them) included: keep none, as a server that
  // prints clear Confidential jobs must (unless a test asks for cupsd's default).
  if (!options.logDebugHistory.empty()) conf += "LogDebugHistory " + options.logDebugHistory + "\n";
  conf += "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n";

  if (!writeFile(folder_ + "/etc/cups-files.conf", files) || !writeFile(folder_ + "/etc/cupsd.conf", conf)) {
    error_ = "cannot write the server's configuration in " + folder_;
    return false;
  }
  return true;
}

bool PrivateCupsd::waitUntilReady() {
  auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    // Checked before each connect, so a server that dies on a bad configuration is reported at
    // once and not after 30 seconds. This call also reaps it, so pid_ must be cleared, or stop()
    // could signal an unrelated process that got the same number.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      error_ = "cupsd ended at start: " + readFile(folder_ + "/log/cupsd.stderr") + errorLogSection();
      return false;
    }
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0) {
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      // The struct is zeroed and one byte is held back, so the path stays null-terminated.
      std::strncpy(address.sun_path, socket_.c_str(), sizeof(address.sun_path) - 1);
      // A successful connect proves that cupsd is listening, which the mere presence of the socket
      // file would not.
      bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
      close(fd);
      if (connected) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  error_ = "cupsd did not open its socket in time" + errorLogSection();
  stop();
  return false;
}

std::string PrivateCupsd::errorLog() const {
  return readFile(folder_ + "/log/error_log");
}

std::string PrivateCupsd::errorLogSection() const {
  std::string log = errorLog();
  return log.empty() ? std::string() : "\nerror_log:\n" + log;
}

void PrivateCupsd::stop() {
  // Besides making a second call harmless, this keeps -1 away from kill(), where it would mean
  // every process we may signal.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitWithTimeout(pid_, kStopTimeout);
  pid_ = -1;
}

bool PrivateCupsd::addQueue(const std::string& name, const std::string& deviceURI, const std::string& ppdPath,
                            bool enable) {
  std::vector<std::string> argv = {kLpadmin, "-p", name, "-v", deviceURI};
  if (!ppdPath.empty()) {
    argv.push_back("-P");
    argv.push_back(ppdPath);
  }
  // Has to follow -p: an -E ahead of it asks lpadmin for encryption instead of enabling the queue.
  if (enable) argv.push_back("-E");
  ToolResult result = run(argv);
  if (result.exitStatus != 0) {
    error_ = "lpadmin -p " + name + " failed (" + std::to_string(result.exitStatus) + "): " + result.err;
    return false;
  }
  return true;
}

bool PrivateCupsd::addSampleQueue(const std::string& name) {
  return addQueue(name, "socket://192.0.2.10:9100",
                  std::string(TEST_FIXTURES_DIR) + "/ppd/KorvaneSample.ppd");
}

bool PrivateCupsd::removeQueue(const std::string& name) {
  ToolResult result = run({kLpadmin, "-x", name});
  if (result.exitStatus != 0) {
    error_ = "lpadmin -x " + name + " failed: " + result.err;
    return false;
  }
  return true;
}

void PrivateCupsd::useForProcess() {
  // Only the first call saves the old value; a second would save our own socket as the one to
  // restore.
  if (!changedEnvironment_) {
    const char* previous = std::getenv("CUPS_SERVER");
    hadServerVariable_ = previous != nullptr;
    if (previous) savedServerVariable_ = previous;
    changedEnvironment_ = true;
  }
  setenv("CUPS_SERVER", socket_.c_str(), 1);
  // libcups may have settled on a server already, so changing the variable alone might not reach
  // it.
  cupsSetServer(socket_.c_str());
}

ToolResult PrivateCupsd::run(const std::vector<std::string>& args) const {
  ToolResult result;
  int outPipe[2], errPipe[2];
  // Close-on-exec keeps the original pipe ends out of spawned programs; the dup2 copies on 1 and 2
  // do not carry the flag.
  if (args.empty() || pipe2(outPipe, O_CLOEXEC) != 0) return result;
  if (pipe2(errPipe, O_CLOEXEC) != 0) {
    close(outPipe[0]);
    close(outPipe[1]);
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  std::vector<std::string> argStrings = args;
  auto argv = cStrings(argStrings);
  auto envStrings = environmentWithServer(socket_);
  auto envp = cStrings(envStrings);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, argStrings[0].c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // Our copies of the write ends must go, or the reads below would never see end of file.
  close(outPipe[1]);
  close(errPipe[1]);
  if (rc != 0) {
    close(outPipe[0]);
    close(errPipe[0]);
    result.err = "cannot run " + args[0] + ": " + std::strerror(rc);
    return result;
  }

  // Read both outputs until the tool closes them or its time is up.
  auto deadline = std::chrono::steady_clock::now() + kToolTimeout;
  // Both pipes are watched together, since a tool blocked on a full error pipe would never finish
  // its output.
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = 2;
  bool timedOut = false;
  while (open > 0) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    int ready = poll(fds, 2, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      // A hang-up may come without POLLIN, and the read that returns 0 is what closes the pipe and
      // lowers the count.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[4096];
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        // poll skips negative descriptors, so the other pipe can go on alone.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (auto& fd : fds)
    if (fd.fd >= 0) close(fd.fd);
  if (timedOut) kill(pid, SIGKILL);
  // Closed outputs do not prove that the tool has exited, so this wait is bounded too. After a
  // timeout it was already killed, and one second is for reaping.
  int status = waitWithTimeout(
      pid, timedOut ? std::chrono::milliseconds(1000) : std::chrono::milliseconds(kToolTimeout));
  if (timedOut) {
    result.err += "\n" + args[0] + " did not finish in time and was stopped";
    return result;
  }
  // A tool ended by a signal fails WIFEXITED and keeps the -1.
  if (status >= 0 && WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  return result;
}

std::string PrivateCupsd::lpstatDeviceURI(const std::string& name) const {
  ToolResult result = run({kLpstat, "-v", name});
  const std::string prefix = "device for " + name + ": ";
  std::istringstream lines(result.out);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
  }
  return "";
}

}  // namespace testsupport
