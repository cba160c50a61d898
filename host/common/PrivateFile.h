// PrivateFile.h - writing a file that only its owner may read.
#pragma once

#include <string>
#include <string_view>

namespace host {

// 'WritePrivateFile()' - Replace path with bytes, readable and writable by the owner
// only (mode 0600). The bytes go to a new file in path's folder that has no name while
// it is written (O_TMPFILE; where the file system has none, a name beside path made with
// O_EXCL, so never through a planted link); once whole and flushed it is named
// "PATH.printdialog-PID.XXXXXX" and renamed over path: a reader sees the old file or the
// whole new one, a process killed while writing leaves nothing (or a name that the next
// write to path removes), and a symbolic link at path is replaced, never followed. Only
// what CheckReplaceableTarget allows is replaced. False with a one-line reason on
// failure; path is then unchanged.
bool WritePrivateFile(const std::string& path, std::string_view bytes, std::string& error);

// 'CheckReplaceableTarget()' - True when path names nothing yet, a regular file, or a
// symbolic link to a regular file or to nothing. A device, FIFO, socket or folder (or a
// link to one, such as /dev/stdout) is never replaced: false with "PATH: not a regular file".
bool CheckReplaceableTarget(const std::string& path, std::string& error);

// 'CheckRegularFile()' - True when path names a regular file (a link is followed). False
// with "PATH: not a regular file" or the reason it cannot be found.
bool CheckRegularFile(const std::string& path, std::string& error);

// 'ReadSmallFile()' - Read a regular file of at most maxBytes; anything else (a FIFO
// included, which is never waited on) is refused. False with a reason.
bool ReadSmallFile(const std::string& path, size_t maxBytes, std::string& bytes, std::string& error);

}  // namespace host
