// DialogChild.cpp - the window program started with posix_spawn and a socket pair.
#include "DialogChild.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

// Starts the dialog as a separate process joined to the caller by a socket pair. SpawnDialog keeps
// one end and gives the child the other as descriptor 3, the number passed after --portal. On
// success the caller owns the process id and the link; on failure both ends are closed and spawned
// is left untouched.
extern char** environ;

namespace portal {

std::string WindowProgramPath() {
  std::error_code failed;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (failed) return "printdialog-gtk";
  return (self.parent_path() / "printdialog-gtk").string();
}

bool SpawnDialog(const std::string& program, const std::vector<std::string>& args, SpawnedDialog& spawned,
                 std::string& error) {
  int pair[2];
  // SEQPACKET keeps each record whole and reports the peer's close; close-on-exec keeps both ends
  // out of other programs started meanwhile.
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
    error = std::string("cannot make the dialog's link: ") + std::strerror(errno);
    return false;
  }
  // The child's end must not already be 3, where dup2 would leave close-on-exec set.
  if (pair[1] == 3) {
    // The lowest free descriptor from 10 up, so it cannot be 3 again.
    int moved = fcntl(pair[1], F_DUPFD_CLOEXEC, 10);
    close(pair[1]);
    if (moved < 0) {
      close(pair[0]);
      error = std::string("cannot make the dialog's link: ") + std::strerror(errno);
      return false;
    }
    pair[1] = moved;
  }
  std::vector<std::string> argv = {program, "--gui", "--portal", "3"};
  argv.insert(argv.end(), args.begin(), args.end());
  // These point into argv's strings, so argv must not change until the spawn is done.
  std::vector<char*> pointers;
  for (std::string& arg : argv) pointers.push_back(arg.data());
  pointers.push_back(nullptr);

  // dup2 onto 3 clears close-on-exec there only; our end stays ours.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pair[1], 3);
  posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
  pid_t pid = -1;
  // posix_spawn returns the error number itself, hence strerror(status) below.
  int status = posix_spawn(&pid, program.c_str(), &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While a copy of the child's end stayed open here, our end would never read as closed when the
  // child exits.
  close(pair[1]);
  if (status != 0) {
    close(pair[0]);
    error = "cannot start the dialog " + program + ": " + std::strerror(status);
    return false;
  }
  spawned.pid = pid;
  spawned.link = pair[0];
  return true;
}

}  // namespace portal
