// main.cpp - korvane-seal-key, the administrator's program for the print server's seal key:
//   korvane-seal-key [--server-root DIR] [--replace] [--queue NAME]... [--ppd FILE]...
// makes the key pair once (the secret key in ServerRoot/korvane-seal.key, root:lp 0640),
// prints the public key as the PPD line *KVSealKey: "...", and adds that line to the PPD
// of each queue (ServerRoot/ppd/NAME.ppd) or PPD file named. An existing key is kept
// unless --replace is given.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "PPDSealLine.h"
#include "SealKeyFile.h"

namespace {

constexpr const char* kProgram = "korvane-seal-key";

struct ToolOptions {
  std::string serverRoot;
  bool replace = false;
  std::vector<std::string> ppdPaths;
};

void Usage(std::FILE* out) {
  std::fprintf(out,
               "Usage: %s [--server-root DIR] [--replace] [--queue NAME]... [--ppd FILE]...\n"
               "Makes the print server's seal key for Confidential Print PINs (once: an existing\n"
               "key is kept unless --replace is given), prints it as the PPD line\n"
               "*KVSealKey: \"...\" and adds that line to each queue's PPD named.\n"
               "  --server-root DIR  CUPS's ServerRoot (default: $CUPS_SERVERROOT, else %s)\n"
               "  --replace          make a new key even if one exists (jobs sealed for the\n"
               "                     old key that still wait will not print)\n"
               "  --queue NAME       add the line to ServerRoot/ppd/NAME.ppd\n"
               "  --ppd FILE         add the line to FILE\n",
               kProgram, KVSEAL_DEFAULT_SERVERROOT);
}

// A queue name as a file name under ServerRoot/ppd: no folder part, nothing hidden.
bool IsQueueFileName(const std::string& name) {
  return !name.empty() && name[0] != '.' && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// 'ParseArguments()' - The options, or false (with the reason on stderr) for bad usage.
bool ParseArguments(int argc, char* argv[], ToolOptions& options) {
  const char* root = std::getenv("CUPS_SERVERROOT");
  options.serverRoot = root && *root ? root : KVSEAL_DEFAULT_SERVERROOT;
  std::vector<std::string> queues;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s: %s needs a value\n", kProgram, argument.c_str());
        return false;
      }
      into = argv[++i];
      return true;
    };
    std::string text;
    if (argument == "--replace") {
      options.replace = true;
    } else if (argument == "--server-root") {
      if (!value(options.serverRoot)) return false;
    } else if (argument == "--queue") {
      if (!value(text)) return false;
      if (!IsQueueFileName(text)) {
        std::fprintf(stderr, "%s: \"%s\" is not a queue name\n", kProgram, text.c_str());
        return false;
      }
      queues.push_back(text);
    } else if (argument == "--ppd") {
      if (!value(text)) return false;
      options.ppdPaths.push_back(text);
    } else {
      std::fprintf(stderr, "%s: unknown argument \"%s\"\n", kProgram, argument.c_str());
      return false;
    }
  }
  for (const std::string& queue : queues)
    options.ppdPaths.push_back(options.serverRoot + "/ppd/" + queue + ".ppd");
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    Usage(stdout);
    return 0;
  }
  ToolOptions options;
  if (!ParseArguments(argc, argv, options)) {
    Usage(stderr);
    return 2;
  }
  if (!kvseal::InitializeSealing()) {
    std::fprintf(stderr, "%s: the cryptography library cannot start\n", kProgram);
    return 1;
  }

  // The existing key, unless a new one is asked for.
  const std::string keyPath = kvseal::SealKeyPath(options.serverRoot);
  kvseal::KeyPair pair;
  std::string error;
  kvseal::KeyFileStatus status =
      options.replace ? kvseal::KeyFileStatus::Missing : kvseal::ReadSealKeyFile(keyPath, pair, error);
  if (status == kvseal::KeyFileStatus::Read) {
    std::fprintf(stderr, "%s: kept the seal key in %s\n", kProgram, keyPath.c_str());
  } else if (status == kvseal::KeyFileStatus::Missing) {
    if (!kvseal::MakeKeyPair(pair) || !kvseal::WriteSealKeyFile(keyPath, pair, error)) {
      std::fprintf(stderr, "%s: %s\n", kProgram, error.empty() ? "cannot make a key pair" : error.c_str());
      return 1;
    }
    std::fprintf(stderr, "%s: made a new seal key in %s\n", kProgram, keyPath.c_str());
  } else {
    std::fprintf(stderr, "%s: %s; --replace makes a new key\n", kProgram, error.c_str());
    return 1;
  }

  std::printf("%s\n", kvseal::SealKeyLine(pair.publicKey).c_str());
  int exitStatus = 0;
  for (const std::string& ppd : options.ppdPaths) {
    if (kvseal::AddSealKeyToPPD(ppd, pair.publicKey, error)) {
      std::fprintf(stderr, "%s: added the seal key to %s\n", kProgram, ppd.c_str());
    } else {
      std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
      exitStatus = 1;
    }
  }
  return exitStatus;
}
