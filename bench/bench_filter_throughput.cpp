// bench_filter_throughput.cpp - korvane-pjl against `cat` on the same 100 MiB PostScript
// file of 100 pages a MiB, each writing into a pipe that this program drains (as a backend
// would), its messages into another (as cupsd reads them: the filter's PAGE lines). Both
// pipes are made the same size before the program starts (1 MiB unless --pipe says
// otherwise; the filter's own widening then changes nothing), and their sizes after the
// run are printed and must agree. Prints the best of several runs of each (wall time, and
// the CPU time of the same runs), their ratios, and the filter's peak memory for a 1 MiB
// and a 100 MiB job (flat memory: the two stay alike).
//
//   bench_filter_throughput [MiB] [--pipe BYTES] [--runs N]
//
// A bad argument is a usage error (exit 2); a failed run exits 1.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Measured {
  double seconds = 0;
  double cpuSeconds = 0;  // user and system time of the program
  long maxRSSKiB = 0;
  size_t bytes = 0;
  size_t messageBytes = 0;  // what the program wrote to its standard error
  int pipeBytes = 0;        // the pipe's size once the program is done with it
};

// 'ParseCount()' - text as a whole number in [low, high]; false for anything else.
bool ParseCount(const char* text, long low, long high, long* value) {
  if (!text || !*text) return false;
  char* end = nullptr;
  errno = 0;
  long parsed = std::strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || parsed < low || parsed > high) return false;
  *value = parsed;
  return true;
}

// 'WritePostScript()' - A file of about mib MiB of PostScript text in pages of about 10 KiB,
// each begun with its %%Page comment as pstops writes them; false on failure.
bool WritePostScript(const std::string& path, size_t mib) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  std::string head = "%!PS-Adobe-3.0\n%%Pages: (atend)\n%%EndComments\n";
  std::string text;
  for (int line = 0; text.size() < 10 * 1024; ++line)
    text += "72 " + std::to_string(700 - line % 600) + " moveto (Line " + std::to_string(line) +
            " of the quarterly report, set in Helvetica) show\n";
  bool ok = std::fwrite(head.data(), 1, head.size(), file) == head.size();
  size_t written = 0;
  for (size_t page = 1; ok && written < mib * 1024 * 1024; ++page) {
    const std::string comment = "%%Page: " + std::to_string(page) + " " + std::to_string(page) + "\n";
    ok = std::fwrite(comment.data(), 1, comment.size(), file) == comment.size() &&
         std::fwrite(text.data(), 1, text.size(), file) == text.size();
    written += comment.size() + text.size();
  }
  return std::fclose(file) == 0 && ok;
}

// 'RunOnce()' - argv with stdin from input, stdout into a pipe drained here and stderr
// into another, also drained.
Measured RunOnce(std::vector<std::string> args, const std::string& input, int pipeBytes) {
  Measured m;
  int fds[2], messages[2];
  if (pipe(fds) != 0) return m;
  if (pipe(messages) != 0 || fcntl(fds[1], F_SETPIPE_SZ, pipeBytes) < 0) {
    for (int fd : {fds[0], fds[1], messages[0], messages[1]})
      if (fd >= 0) close(fd);
    return m;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, messages[1], 2);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, messages[0]);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  close(messages[1]);
  if (rc != 0) {
    close(fds[0]);
    close(messages[0]);
    return m;
  }
  // Both pipes until both end; the job's is read first whenever it has bytes.
  static char buffer[128 * 1024];
  pollfd open[2] = {{fds[0], POLLIN, 0}, {messages[0], POLLIN, 0}};
  while (open[0].fd >= 0 || open[1].fd >= 0) {
    if (poll(open, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (pollfd& each : open) {
      if (each.fd < 0 || !(each.revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t got = read(each.fd, buffer, sizeof buffer);
      if (got > 0 && each.fd == fds[0]) m.bytes += static_cast<size_t>(got);
      if (got > 0 && each.fd == messages[0]) m.messageBytes += static_cast<size_t>(got);
      if (got == 0) {
        if (each.fd == fds[0]) m.pipeBytes = fcntl(fds[0], F_GETPIPE_SZ);
        close(each.fd);
        each.fd = -1;
      }
    }
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  m.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  m.maxRSSKiB = usage.ru_maxrss;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) m.bytes = 0;
  return m;
}

// 'BestOfEach()' - The fastest of runs runs of a and of b, taken in turns so that a busy
// machine weighs on both alike.
void BestOfEach(const std::vector<std::string>& a, const std::vector<std::string>& b,
                const std::string& input, int runs, int pipeBytes, Measured& bestA, Measured& bestB) {
  for (int i = 0; i < runs; ++i) {
    Measured ma = RunOnce(a, input, pipeBytes), mb = RunOnce(b, input, pipeBytes);
    if (ma.bytes == 0 || mb.bytes == 0) {
      bestA = ma.bytes == 0 ? ma : bestA;
      bestB = mb.bytes == 0 ? mb : bestB;
      return;
    }
    if (i == 0 || ma.seconds < bestA.seconds) bestA = ma;
    if (i == 0 || mb.seconds < bestB.seconds) bestB = mb;
  }
}

}  // namespace

int Usage(const char* message) {
  std::fprintf(
      stderr, "bench_filter_throughput: %s\nUsage: bench_filter_throughput [MiB] [--pipe BYTES] [--runs N]\n",
      message);
  return 2;
}

int main(int argc, char* argv[]) {
  long mibValue = 100, pipeValue = 1 << 20, runsValue = 9;
  bool sawSize = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--pipe" || arg == "--runs") {
      if (i + 1 >= argc) return Usage((arg + " needs a number").c_str());
      bool ok = arg == "--pipe" ? ParseCount(argv[++i], 4096, 1L << 30, &pipeValue)
                                : ParseCount(argv[++i], 1, 1000, &runsValue);
      if (!ok)
        return Usage((arg + " takes " + (arg == "--pipe" ? "4096 to 2^30 bytes" : "1 to 1000")).c_str());
    } else if (!sawSize && ParseCount(argv[i], 1, 100000, &mibValue)) {
      sawSize = true;
    } else {
      return Usage(
          ("unknown argument \"" + arg + "\" (the size is a whole number of MiB, 1 to 100000)").c_str());
    }
  }
  const size_t mib = static_cast<size_t>(mibValue);
  const int pipeBytes = static_cast<int>(pipeValue);
  const std::string big = "/tmp/bench_filter." + std::to_string(getpid()) + ".ps";
  const std::string small = "/tmp/bench_filter_small." + std::to_string(getpid()) + ".ps";
  if (!WritePostScript(big, mib) || !WritePostScript(small, 1)) {
    std::fprintf(stderr, "cannot write the PostScript files in /tmp\n");
    return 1;
  }
  const std::vector<std::string> filter = {FILTER_PATH,        "1", "alice",
                                           "Quarterly report", "1", "PrintTo=JRRepeat JRUSERNAME=alice"};
  const std::vector<std::string> cat = {"/bin/cat"};
  const int runs = static_cast<int>(runsValue);
  Measured catRun, filterRun;
  BestOfEach(cat, filter, big, runs, pipeBytes, catRun, filterRun);
  Measured filterSmall = RunOnce(filter, small, pipeBytes);
  unlink(big.c_str());
  unlink(small.c_str());
  if (catRun.bytes == 0 || filterRun.bytes == 0 || filterSmall.bytes == 0) {
    std::fprintf(stderr, "a run failed (or the pipe could not be made %d bytes)\n", pipeBytes);
    return 1;
  }
  if (catRun.pipeBytes != filterRun.pipeBytes) {
    std::fprintf(stderr, "unequal pipes: cat's %d bytes, the filter's %d\n", catRun.pipeBytes,
                 filterRun.pipeBytes);
    return 1;
  }
  std::printf("document          %zu MiB of PostScript, best of %d runs, each into a pipe of %d bytes\n", mib,
              runs, catRun.pipeBytes);
  std::printf("cat               %8.3f s  %7.1f MiB/s  peak RSS %ld KiB\n", catRun.seconds,
              static_cast<double>(catRun.bytes) / 1048576.0 / catRun.seconds, catRun.maxRSSKiB);
  std::printf(
      "korvane-pjl       %8.3f s  %7.1f MiB/s  peak RSS %ld KiB (1 MiB job: %ld KiB), %zu bytes of "
      "messages\n",
      filterRun.seconds, static_cast<double>(filterRun.bytes) / 1048576.0 / filterRun.seconds,
      filterRun.maxRSSKiB, filterSmall.maxRSSKiB, filterRun.messageBytes);
  std::printf("ratio filter/cat  %8.2f wall  (goal: at most 1.20)\n", filterRun.seconds / catRun.seconds);
  if (catRun.cpuSeconds > 0)
    std::printf("                  %8.2f CPU time of the same runs\n",
                filterRun.cpuSeconds / catRun.cpuSeconds);
  return 0;
}
