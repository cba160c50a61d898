// DocumentCopy.h - the PostScript document streamed through a fixed buffer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "UELRemover.h"

namespace kvfilter {

// The copy's buffer: the whole job is never held in memory. 128 KiB, as cat reads, and
// page-aligned: measured here, the kernel's copy into a buffer off the page boundary
// (as malloc places a large one) or twice as large runs much slower.
inline constexpr size_t kCopyBufferBytes = 128 * 1024;
inline constexpr size_t kCopyBufferAlignment = 4096;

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
