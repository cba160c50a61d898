// SecretScan.cpp - process arguments through ps, files through a walk of the folder.
#include "SecretScan.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace testsupport {

// Searches process arguments and file contents for a given text, and runs the sealing tool on a
// private cupsd's queue. WaitForChildProcess runs ps again and again until a child matches or the
// deadline passes; FilesHolding reads each regular file whole. SealQueue passes the tool the
// folder that ServerRoot builds.
std::string WaitForChildProcess(pid_t parent, const std::string& part, std::chrono::seconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  const std::string prefix = std::to_string(parent) + " ";
  while (std::chrono::steady_clock::now() < deadline) {
    std::string children;
    bool found = false;
    if (FILE* pipe = popen("ps -eww -o ppid=,pid=,args=", "r")) {
      char buffer[65536];
      while (fgets(buffer, sizeof buffer, pipe)) {
        std::string line = buffer;
        // ps pads the parent id with leading spaces. The prefix ends in a space, so parent 12 does
        // not match 123.
        line.erase(0, line.find_first_not_of(' '));
        if (!line.starts_with(prefix)) continue;
        // Every child's line is kept, so the result also shows the siblings of the one that
        // matched.
        children += line;
        found = found || line.find(part) != std::string::npos;
      }
      pclose(pipe);
    }
    if (found) return children;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return "";
}

std::vector<std::string> FilesHolding(const std::string& folder, const std::string& secret) {
  std::vector<std::string> found;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // is_regular_file follows links, so symbolic links need their own test to be left out.
    if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.find(secret) != std::string::npos) found.push_back(it->path().string());
  }
  return found;
}

std::string ServerRoot(const PrivateCupsd& cupsd) {
  return cupsd.folder() + "/etc";
}

std::string SealQueue(const PrivateCupsd& cupsd, const std::string& queue, std::string& error) {
  ToolResult r = cupsd.run({TEST_SEAL_KEY_TOOL, "--server-root", ServerRoot(cupsd), "--queue", queue});
  // Success takes both exit status 0 and output that begins with the key line.
  if (r.exitStatus != 0 || r.out.rfind("*KVSealKey: \"", 0) != 0) {
    error = "korvane-seal-key failed (" + std::to_string(r.exitStatus) + "): " + r.err;
    return "";
  }
  return r.out.substr(0, r.out.find('\n'));
}

}  // namespace testsupport
