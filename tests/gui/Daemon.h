// Daemon.h - starting a server that reports, on a file descriptor it is given, one line
// once it is ready (Xvfb's -displayfd, dbus-daemon's --print-address).
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

// 'StartDaemon()' - Run program (path first; every "{fd}" in an argument becomes the
// descriptor's number) with the environment entries on top of this process's, standard
// output and error discarded, and wait up to 15 s for its line. Returns the process ID
// with line set, or -1 with error set (the process is then ended).
pid_t StartDaemon(std::vector<std::string> program, std::string& line, std::string& error,
                  const std::vector<std::pair<std::string, std::string>>& environment = {});

// 'StopDaemon()' - End the process (SIGTERM) and wait for it.
void StopDaemon(pid_t pid);
