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

// 'ReadSome()' - Append one read of fd (at most kCopyBufferBytes) to data; got is the
// count, 0 at the end. False with error set when the read fails.
bool ReadSome(int fd, std::string& data, size_t& got, std::string& error);

// What the copy does besides leaving out the UELs.
struct CopyPlan {
  std::string_view lead;  // bytes already read from the input, copied first
  std::string ending;     // left out when the input ends with exactly these bytes ("": none)
  int setupCopies = 0;    // pstops' copy count to bring to one (SetupCopies), when above 1
};

struct CopyResult {
  size_t removedUELs = 0;      // UELs left out
  size_t pages = 0;            // pages of the copy (PageCounter)
  bool endingLeftOut = false;  // the plan's ending was left out
  bool copiesToOne = false;    // pstops' setup copy count was brought to one
};

// 'CopyDocument()' - Copy the plan's lead and then inFd to outFd unchanged except that
// every Universal Exit Language sequence (ESC %-12345X, either case of X) is left out, also
// where it spans two reads and where leaving one out joins another (UELRemover): a document
// cannot end the PostScript job and speak PJL itself. The plan's ending, when the input
// ends with it, is left out before; pstops' copy count is brought to one after.
bool CopyDocument(int inFd, int outFd, const CopyPlan& plan, CopyResult& result, std::string& error);

// 'CopyDocument()' - The copy without lead, ending or copies; removedUELs counts the UELs
// left out, pages (when given) the copy's pages.
bool CopyDocument(int inFd, int outFd, size_t& removedUELs, std::string& error, size_t* pages = nullptr);

}  // namespace kvfilter
