// RealPPDSource.h - real vendor PPDs from Debian's openprinting-ppds package, written
// into a temporary folder so that libcups can open them.
//
// A name is either a path under /usr/share/ppd (plain or gzip-compressed) or an entry
// "openprinting-ppds:..." of the package's compressed archive, which its own driver
// program prints with "cat". Both tools run through posix_spawn with fixed paths and the
// name as a single argument: no shell.
#pragma once

#include <string>

#include "ToolsTestSupport.h"

namespace toolstest {

struct RealPPD {
  std::string path;     // the PPD's text in a file, when found
  std::string missing;  // why it is not there: the test skips with this message
};

// Fetch name into dir.
RealPPD FetchRealPPD(const std::string& name, const TempDir& dir);

}  // namespace toolstest
