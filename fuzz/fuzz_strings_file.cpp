// fuzz_strings_file.cpp - arbitrary bytes as a bundle's Localizable.strings: the lookup
// gives the translation or the default, never a crash or a leak. (Malformed tables are
// reported on stderr; run with -close_fd_mask=2 to keep the output short.)
#include <CoreFoundation/CoreFoundation.h>
#include <PlatformTesting.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// One bundle folder per process, rewritten for each input.
const std::string& BundlePath() {
  static const std::string path = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-strings-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    static std::string folder = pattern;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    });
    std::string bundle = pattern + "/Fuzz.bundle";
    std::filesystem::create_directories(bundle + "/Contents/Resources/English.lproj");
    std::ofstream(bundle + "/Contents/Info.plist") << "<plist "
                                                      "version=\"1.0\"><dict><key>CFBundleDevelopmentRegion</"
                                                      "key><string>English</string></dict></plist>";
    return bundle;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = BundlePath();
  std::ofstream(path + "/Contents/Resources/English.lproj/Localizable.strings", std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  CFIndex live = PTGetLiveObjectCount();
  CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.data()),
                                                         static_cast<CFIndex>(path.size()), true);
  CFBundleRef bundle = CFBundleCreate(nullptr, url);
  if (!bundle) std::abort();
  CFStringRef text = CFBundleCopyLocalizedString(bundle, CFSTR("key"), CFSTR("default"), nullptr);
  if (!text) std::abort();
  CFRelease(text);
  CFRelease(bundle);
  CFRelease(url);
  if (PTGetLiveObjectCount() != live) std::abort();
  return 0;
}
