// ProgramRunner.h - run printdialog as a separate process, as a user or script would.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct ProgramResult {
  int exitStatus = -1;  // -1 when it did not end normally (killed, timed out)
  std::string out;
  std::string err;
  long maxResidentKiB = 0;  // the program's peak resident memory
  double seconds = 0;       // from start to end
  // The JSON lines of standard output.
  std::vector<std::string> lines() const;
};

// Run the built printdialog with args, standard input input, and extra environment
// entries (NAME, VALUE) on top of this process's (an empty VALUE removes NAME). Killed after timeoutSeconds.
// Unless environment names them, CUPS_SERVER names no server and LPDEST and PRINTER are unset.
ProgramResult RunPrintDialog(const std::vector<std::string>& args, const std::string& input = "",
                             const std::vector<std::pair<std::string, std::string>>& environment = {},
                             int timeoutSeconds = 120, const std::function<void(pid_t)>& alongside = {});

// 'MergedEnvironment()' - This process's environment with the entries (NAME, VALUE) set
// on top (an empty VALUE removes NAME), as NAME=VALUE strings.
std::vector<std::string> MergedEnvironment(
    const std::vector<std::pair<std::string, std::string>>& environment);

// Run any program (path first) the same way. alongside, when given, runs on a thread of
// its own with the program's process id while the program runs (to signal it, say).
ProgramResult RunProgram(const std::vector<std::string>& program, const std::string& input = "",
                         const std::vector<std::pair<std::string, std::string>>& environment = {},
                         int timeoutSeconds = 120, const std::function<void(pid_t)>& alongside = {});

// A fresh temporary folder, removed by the destructor.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // Write name with text; returns its path.
  std::string write(const std::string& name, const std::string& text) const;
  std::string read(const std::string& name) const;

 private:
  std::string path_;
};
