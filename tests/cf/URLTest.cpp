// URLTest.cpp - file URLs: paths in and out, appending, buffers that are too small.
#include <cfref/CFRef.h>

#include "LiveObjectTest.h"

using cf::CFRef;

namespace {

// Checks that a file URL returns its path without the trailing slash, equals a URL made from the
// path without one, takes an appended component, and is not created from a null or empty path.
class URLTest : public LiveObjectTest {};

TEST_F(URLTest, KeepsThePathAndRefusesWhatDoesNotFit) {
  auto url = CFRef<CFURLRef>::adopt(
      CFURLCreateWithFileSystemPath(nullptr, CFSTR("/a/b/"), kCFURLPOSIXPathStyle, true));
  auto path = CFRef<CFStringRef>::adopt(CFURLCopyFileSystemPath(url.get(), kCFURLPOSIXPathStyle));
  EXPECT_EQ(TextOf(path.get()), "/a/b");
  auto child = CFRef<CFURLRef>::adopt(
      CFURLCreateCopyAppendingPathComponent(nullptr, url.get(), CFSTR("c.txt"), false));
  UInt8 buffer[16];
  EXPECT_TRUE(CFURLGetFileSystemRepresentation(child.get(), true, buffer, sizeof buffer));
  EXPECT_STREQ(reinterpret_cast<char*>(buffer), "/a/b/c.txt");
  // "/a/b/c.txt" has ten characters and needs an eleventh byte for the terminating NUL, so a limit
  // of 10 is one byte short.
  EXPECT_FALSE(CFURLGetFileSystemRepresentation(child.get(), true, buffer, 10));  // does not fit: refused
  auto same = CFRef<CFURLRef>::adopt(
      CFURLCreateWithFileSystemPath(nullptr, CFSTR("/a/b"), kCFURLPOSIXPathStyle, true));
  EXPECT_TRUE(CFEqual(url.get(), same.get()));
  EXPECT_EQ(CFURLCreateWithFileSystemPath(nullptr, nullptr, kCFURLPOSIXPathStyle, false), nullptr);
  EXPECT_EQ(CFURLCreateWithFileSystemPath(nullptr, CFSTR(""), kCFURLPOSIXPathStyle, false), nullptr);
}

}  // namespace
