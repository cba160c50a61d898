// RealPPDSource.cpp - fetching real vendor PPDs into a temporary folder.
#include "RealPPDSource.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <vector>

// Turns a PPD name into a plain-text file in the caller's temporary folder, or into a reason why
// there is none. FetchRealPPD picks the route from the name: the package's driver prints an
// archive entry, gzip unpacks a compressed file, and a plain file is copied. All three routes
// write the same output file, which must be non-empty before its path is returned. A result
// therefore has either path or missing set, not both.
extern char** environ;

namespace toolstest {

namespace {

const char kArchiveDriver[] = "/usr/lib/cups/driver/openprinting-ppds";
const char kArchivePrefix[] = "openprinting-ppds:";

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// 'RunToFile()' - Run program with args, its standard output into out; true on exit 0.
bool RunToFile(const char* program, const std::vector<std::string>& args, const std::string& out) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child opens both files itself, so the test's own output streams stay untouched. O_TRUNC
  // drops what an earlier fetch left behind.
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program));
  // The pointers borrow the strings in args, which outlive the spawn call.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  // A child ended by a signal has no exit status and counts as failed.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool IsGzip(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char magic[2] = {0, 0};
  in.read(reinterpret_cast<char*>(magic), 2);
  // A file shorter than two bytes fails the read and so counts as plain.
  return in && magic[0] == 0x1f && magic[1] == 0x8b;
}

bool NonEmpty(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

const char* GzipProgram() {
  for (const char* p : {"/usr/bin/gzip", "/bin/gzip"})
    if (Exists(p)) return p;
  return nullptr;
}

}  // namespace

RealPPD FetchRealPPD(const std::string& name, const TempDir& dir) {
  RealPPD result;
  // The fixed name means a second fetch into the same folder replaces the first one's file.
  std::string out = dir.path() + "/real.ppd";
  if (name.rfind(kArchivePrefix, 0) == 0) {
    if (!Exists(kArchiveDriver)) {
      result.missing = std::string("openprinting-ppds is not installed (no ") + kArchiveDriver + ")";
      return result;
    }
    // Exit status 0 is not enough: a driver that prints nothing still leaves an empty file.
    if (!RunToFile(kArchiveDriver, {"cat", name}, out) || !NonEmpty(out)) {
      result.missing = "the openprinting-ppds archive no longer has " + name;
      return result;
    }
  } else {
    if (!Exists(name)) {
      result.missing = name + " is not installed";
      return result;
    }
    if (IsGzip(name)) {
      const char* gzip = GzipProgram();
      if (!gzip || !RunToFile(gzip, {"-dc", name}, out)) {
        result.missing = "cannot decompress " + name;
        return result;
      }
    } else {
      std::ifstream in(name, std::ios::binary);
      std::ofstream copy(out, std::ios::binary);
      copy << in.rdbuf();
    }
    if (!NonEmpty(out)) {
      result.missing = name + " is empty";
      return result;
    }
  }
  result.path = out;
  return result;
}

}  // namespace toolstest
