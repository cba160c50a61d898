// URL.h - private: the file-system path behind a CFURL.
#pragma once

#include <CoreFoundation/CFURL.h>

#include <string>

namespace cf {

// The URL's path as UTF-8 (no trailing slash but for "/"); null for a null or non-URL reference.
const std::string* pathOf(CFURLRef url);
// A new file URL for path.
CFURLRef createURL(CFAllocatorRef allocator, const std::string& path, bool isDirectory);

}  // namespace cf
