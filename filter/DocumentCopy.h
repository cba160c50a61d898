// DocumentCopy.h - the PostScript document streamed through a fixed buffer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "UELRemover.h"

namespace kvfilter {

// The copy's buffer: the whole job is never held in memory.
inline constexpr size_t kCopyBufferBytes = 256 * 1024;

// 'WriteAll()' - Write every byte of data to fd (retrying short writes); false with
// error set when the output fails.
bool WriteAll(int fd, std::string_view data, std::string& error);

// 'CopyDocument()' - Copy inFd to outFd unchanged except that every Universal Exit Language
// sequence (ESC %-12345X, either case of X) is left out, also where it spans two reads and
// where leaving one out joins another (UELRemover): a document cannot end the PostScript
// job and speak PJL itself. removedUELs counts them.
// pages, when given, counts the copy's pages (PageCounter).
bool CopyDocument(int inFd, int outFd, size_t& removedUELs, std::string& error, size_t* pages = nullptr);

}  // namespace kvfilter
