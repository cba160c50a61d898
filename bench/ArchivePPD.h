// ArchivePPD.h - a real PPD of Debian's openprinting-ppds archive written to a private
// temporary folder (removed at exit), for the benchmarks. The archive's own driver
// prints it; no shell.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

extern char** environ;

namespace bench {

inline constexpr char kArchiveDriver[] = "/usr/lib/cups/driver/openprinting-ppds";

// 'FetchArchivePPD()' - The file holding archive entry name; "" when it cannot be had.
inline std::string FetchArchivePPD(const std::string& name) {
  static std::string folder;
  if (folder.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "ppd-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    folder = pattern;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    });
  }
  std::string out = folder + "/" + std::to_string(std::hash<std::string>{}(name)) + ".ppd";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>(kArchiveDriver), const_cast<char*>("cat"),
                  const_cast<char*>(name.c_str()), nullptr};
  pid_t pid = 0;
  int rc = posix_spawn(&pid, kArchiveDriver, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return {};
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  struct stat st;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || stat(out.c_str(), &st) != 0 || st.st_size == 0)
    return {};
  return out;
}

}  // namespace bench
