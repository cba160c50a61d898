// HostileFilesTest.cpp - printdialog given files that are not regular files: it reads
// only regular files (or "-" for the script) and replaces only regular files, refusing
// anything else as a usage error (exit 2) that leaves the thing as it was.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "LiveObjects.h"
#include "ProgramRunner.h"

namespace {

using HostileFilesTest = LiveObjectsTest;

std::string Dump(const ProgramResult& r) {
  return "exit " + std::to_string(r.exitStatus) + "\nstdout:\n" + r.out + "stderr:\n" + r.err;
}

// The kinds of thing a file name can name, made in a temporary folder.
enum class Kind { Fifo, Socket, Folder, LinkToFifo };

struct Thing {
  const char* name;
  Kind kind;
};

const Thing kThings[] = {
    {"a FIFO", Kind::Fifo},
    {"a socket", Kind::Socket},
    {"a folder", Kind::Folder},
    {"a link to a FIFO", Kind::LinkToFifo},
};

// 'Make()' - Make the thing at path; the socket's descriptor stays open in *socketFD.
bool Make(Kind kind, const TempFolder& temp, const std::string& path, int* socketFD) {
  switch (kind) {
    case Kind::Fifo:
      return mkfifo(path.c_str(), 0600) == 0;
    case Kind::Socket: {
      *socketFD = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
      return *socketFD >= 0 && bind(*socketFD, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    case Kind::Folder:
      return mkdir(path.c_str(), 0700) == 0;
    case Kind::LinkToFifo:
      return mkfifo(temp.file("fifo").c_str(), 0600) == 0 &&
             symlink(temp.file("fifo").c_str(), path.c_str()) == 0;
  }
  return false;
}

// 'StillThere()' - The thing at path is still of its kind (nothing replaced it).
bool StillThere(Kind kind, const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return false;
  switch (kind) {
    case Kind::Fifo:
      return S_ISFIFO(info.st_mode);
    case Kind::Socket:
      return S_ISSOCK(info.st_mode);
    case Kind::Folder:
      return S_ISDIR(info.st_mode);
    case Kind::LinkToFifo:
      return S_ISLNK(info.st_mode) && stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
  }
  return false;
}

// The run is killed after a few seconds: a FIFO that is opened for reading blocks.
constexpr int kSeconds = 15;

TEST_F(HostileFilesTest, WrittenFilesMustBeRegularFiles) {
  SKIP_UNLESS_BUNDLE_BUILT();
  for (const char* option : {"--ticket-out", "--save-preset"}) {
    for (const Thing& thing : kThings) {
      TempFolder temp;
      std::string path = temp.file("target");
      int socketFD = -1;
      ASSERT_TRUE(Make(thing.kind, temp, path, &socketFD)) << thing.name << ": " << std::strerror(errno);
      ProgramResult r = RunPrintDialog({"--script", "-", option, path},
                                       "click Repeat Print\ntype Ann\nprint\n", {}, kSeconds);
      EXPECT_EQ(r.exitStatus, 2) << option << " " << thing.name << '\n' << Dump(r);
      EXPECT_NE(r.err.find("printdialog: " + std::string(option) + " " + path + ": not a regular file"),
                std::string::npos)
          << option << " " << thing.name << '\n'
          << Dump(r);
      EXPECT_TRUE(StillThere(thing.kind, path)) << option << " " << thing.name << " was replaced";
      if (socketFD >= 0) close(socketFD);
    }
  }
}

TEST_F(HostileFilesTest, ReadFilesMustBeRegularFiles) {
  SKIP_UNLESS_BUNDLE_BUILT();
  for (const char* option : {"--preset", "--script"}) {
    for (const Thing& thing : kThings) {
      TempFolder temp;
      std::string path = temp.file("source");
      int socketFD = -1;
      ASSERT_TRUE(Make(thing.kind, temp, path, &socketFD)) << thing.name;
      std::vector<std::string> args{option, path};
      if (std::string(option) == "--preset") args = {"--script", "-", option, path};
      ProgramResult r = RunPrintDialog(args, "cancel\n", {}, kSeconds);
      EXPECT_EQ(r.exitStatus, 2) << option << " " << thing.name << '\n' << Dump(r);
      EXPECT_NE(r.err.find("printdialog: " + std::string(option) + " " + path + ": not a regular file"),
                std::string::npos)
          << option << " " << thing.name << '\n'
          << Dump(r);
      if (socketFD >= 0) close(socketFD);
    }
  }
}

}  // namespace
