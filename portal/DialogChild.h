// DialogChild.h - starting the window program that shows a portal request's dialog.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace portal {

struct SpawnedDialog {
  pid_t pid = -1;
  int link = -1;  // our end of the link (SOCK_SEQPACKET, close-on-exec)
};

// 'WindowProgramPath()' - The window program beside this one (libexec/printdialog-gtk).
std::string WindowProgramPath();

// 'SpawnDialog()' - Start program --gui --portal 3 ARGS..., the link's other end as its
// descriptor 3, its standard output joined to our standard error (the journal), no
// shell. False with a reason.
bool SpawnDialog(const std::string& program, const std::vector<std::string>& args, SpawnedDialog& spawned,
                 std::string& error);

}  // namespace portal
