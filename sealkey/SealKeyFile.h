// SealKeyFile.h - the print server's secret seal key, in a file under CUPS's ServerRoot
// that only root and the lp group (the filters' group) can read.
#pragma once

#include <string>

#include "SealBox.h"

namespace kvseal {

// The key file's name in the ServerRoot.
inline constexpr const char* kSealKeyFileName = "korvane-seal.key";

// 'SealKeyPath()' - serverRoot + "/korvane-seal.key".
std::string SealKeyPath(const std::string& serverRoot);

enum class KeyFileStatus {
  Read,          // the pair holds the key
  Missing,       // no such file
  OpenToOthers,  // other users may read or change it: the key may be known, and is not used
  Unreadable,    // not a regular file, or it cannot be read
  Malformed      // not one key
};

// 'ReadSealKeyFile()' - The key pair from the file at path (the secret key, 32 bytes; the
// public key is computed). error says what is wrong, never the key.
KeyFileStatus ReadSealKeyFile(const std::string& path, KeyPair& pair, std::string& error);

// 'WriteSealKeyFile()' - Write the secret key to path through a new file beside it, mode
// 0640 and, when run by root, owned by root and group lp; an existing file is replaced
// only as a whole. False with error when it cannot be done.
bool WriteSealKeyFile(const std::string& path, const KeyPair& pair, std::string& error);

}  // namespace kvseal
