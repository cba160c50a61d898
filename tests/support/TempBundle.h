// TempBundle.h - a bundle folder built in a fresh temporary directory for one test.
#pragma once

#include <CoreFoundation/CoreFoundation.h>
#include <cfref/CFRef.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class TempBundle {
 public:
  // A folder <tmp>/<name> holding Contents/; infoEntries are the <key>/<value> pairs of
  // the Info.plist's dictionary (empty: no Info.plist at all).
  TempBundle(const std::string& name, const std::string& infoEntries) {
    std::string pattern = (std::filesystem::temp_directory_path() / "cfbundle-XXXXXX").string();
    char* made = ::mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    root_ = pattern;
    path_ = root_ + "/" + name;
    std::filesystem::create_directories(path_ + "/Contents/Resources");
    if (!infoEntries.empty())
      write("Contents/Info.plist",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + infoEntries +
                "</dict></plist>\n");
  }
  ~TempBundle() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TempBundle(const TempBundle&) = delete;
  TempBundle& operator=(const TempBundle&) = delete;

  const std::string& path() const { return path_; }

  // Write bytes to a file below the bundle folder, making its folders.
  void write(const std::string& relative, const std::string& bytes) const {
    std::filesystem::path file = std::filesystem::path(path_) / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }

  cf::CFRef<CFURLRef> url() const { return urlFor(path_); }
  static cf::CFRef<CFURLRef> urlFor(const std::string& path) {
    return cf::CFRef<CFURLRef>::adopt(CFURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8*>(path.data()), static_cast<CFIndex>(path.size()), true));
  }
  cf::CFRef<CFBundleRef> create() const {
    return cf::CFRef<CFBundleRef>::adopt(CFBundleCreate(nullptr, url().get()));
  }

 private:
  std::string root_;
  std::string path_;
};
