// DescriptorsTest.cpp - what the host has open never reaches the programs it starts: the
// CUPS status tool, caught while it waits on a silent server, holds only its standard
// streams and its own connection.
#include <LoopbackIppServer.h>
#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "LiveObjects.h"
#include "ProgramRunner.h"

namespace {

using testsupport::LoopbackIppServer;

std::string SamplePPD() {
  std::ifstream in(std::string(TEST_FIXTURES_DIR) + "/ppd/KorvaneSample.ppd");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// 'ChildNamed()' - A child of parent whose command name is name, or 0.
pid_t ChildNamed(pid_t parent, const std::string& name) {
  DIR* proc = opendir("/proc");
  pid_t found = 0;
  while (dirent* entry = proc ? readdir(proc) : nullptr) {
    pid_t pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    std::string state;
    pid_t ppid = 0;
    rest >> state >> ppid;
    if (ppid == parent && line.substr(open + 1, close - open - 1) == name) found = pid;
  }
  if (proc) closedir(proc);
  return found;
}

// 'OpenDescriptors()' - fd number -> what it refers to, for process pid.
std::map<int, std::string> OpenDescriptors(pid_t pid) {
  std::map<int, std::string> open;
  std::string folder = "/proc/" + std::to_string(pid) + "/fd";
  DIR* fds = opendir(folder.c_str());
  while (dirent* entry = fds ? readdir(fds) : nullptr) {
    if (entry->d_name[0] == '.') continue;
    char target[4096];
    ssize_t n = readlink((folder + "/" + entry->d_name).c_str(), target, sizeof target - 1);
    if (n > 0) open[std::atoi(entry->d_name)] = std::string(target, static_cast<size_t>(n));
  }
  if (fds) closedir(fds);
  return open;
}

TEST(DescriptorsTest, StatusToolGetsNoneOfTheHostsDescriptors) {
  SKIP_UNLESS_BUNDLE_BUILT();
  if (access("/usr/bin/lpstat", X_OK) != 0) GTEST_SKIP() << "lpstat is not installed (package cups-client)";
  LoopbackIppServer server("Office", SamplePPD());
  ASSERT_TRUE(server.started());
  server.hangAt(LoopbackIppServer::Step::PrinterList);  // the status tool waits there
  TempFolder temp;
  std::string script = temp.write("dialog.script", "cancel\n");
  std::map<int, std::string> childDescriptors;
  auto inspect = [&](pid_t printdialog) {
    if (!server.waitFor(IPP_OP_CUPS_GET_PRINTERS)) return;
    for (int tries = 0; tries < 200 && childDescriptors.empty(); ++tries) {
      if (pid_t child = ChildNamed(printdialog, "lpstat")) childDescriptors = OpenDescriptors(child);
      if (childDescriptors.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  };
  ProgramResult r = RunPrintDialog({"--script", script, "--printer", "Office"}, "",
                                   {{"CUPS_SERVER", server.address()}}, 30, inspect);
  EXPECT_EQ(r.exitStatus, 1) << r.out << r.err;
  ASSERT_FALSE(childDescriptors.empty()) << "the status tool was not caught running";
  EXPECT_EQ(childDescriptors[0], "/dev/null");
  EXPECT_EQ(childDescriptors[1].rfind("pipe:", 0), 0u) << childDescriptors[1];
  EXPECT_EQ(childDescriptors[2], "/dev/null");
  // Beyond those, the tool's own connection to the server and nothing else.
  int sockets = 0;
  for (const auto& [fd, target] : childDescriptors) {
    if (fd <= 2) continue;
    EXPECT_EQ(target.rfind("socket:", 0), 0u) << "descriptor " << fd << " reached the tool: " << target;
    ++sockets;
  }
  EXPECT_LE(sockets, 1);
}

}  // namespace
