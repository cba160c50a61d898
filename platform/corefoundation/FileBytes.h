// FileBytes.h - a whole file's bytes, read with one fstat and as few reads as its size
// allows (bundle property lists, resource files and strings tables are read this way).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cf {

enum class FileRead {
  Read,       // *bytes holds the whole file
  NotOpened,  // the file cannot be opened (missing, no access)
  Failed      // opened, but it is a folder, a read failed or it is too large to hold
};

// 'readFileBytes()' - The file at path into *bytes (replacing what was there).
FileRead readFileBytes(const std::string& path, std::vector<std::uint8_t>* bytes);

}  // namespace cf
