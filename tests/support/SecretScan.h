// SecretScan.h - where a secret could show on a print server, looked at as another local
// user would: every process's arguments (the real ps), every file of a private cupsd.
#pragma once

#include <PrivateCupsd.h>

#include <chrono>
#include <string>
#include <vector>

namespace testsupport {

// 'WaitForChildProcess()' - The command lines (`ps -eww -o ppid=,pid=,args=`) of parent's
// children, once one of them holds part ("" when none does in time). A job's filters and
// backend are the private cupsd's children; cupsd names each by the queue in argv[0], so
// a program's file name never shows in ps.
std::string WaitForChildProcess(pid_t parent, const std::string& part,
                                std::chrono::seconds timeout = std::chrono::seconds(30));

// 'FilesHolding()' - Every regular file under folder whose bytes hold secret.
std::vector<std::string> FilesHolding(const std::string& folder, const std::string& secret);

// 'SealQueue()' - Make the server's seal key in the private cupsd's ServerRoot and add it to
// the queue's PPD, with the real korvane-seal-key; the *KVSealKey line it printed, or "" (and
// why in error).
std::string SealQueue(const PrivateCupsd& cupsd, const std::string& queue, std::string& error);

// 'ServerRoot()' - The private cupsd's ServerRoot.
std::string ServerRoot(const PrivateCupsd& cupsd);

}  // namespace testsupport
