// CFURL.cpp - file URLs: a POSIX path and whether it names a folder.
#include <CoreFoundation/CoreFoundation.h>

#include <cstring>

#include "Runtime.h"
#include "StringBridge.h"
#include "URL.h"

namespace {

// Holds a path and a folder flag, both fixed at construction, behind the opaque CFURLRef. The
// creating functions all end in cf::createURL, which refuses an empty path and strips trailing
// slashes, so the rest of the code can rely on a path_ that is not empty and ends in a slash only
// when it is "/". The folder flag comes from the caller, not from the path's spelling. The reading
// functions go back through urlOf and answer null or false when it yields no object.
class URL final : public cf::Object {
 public:
  URL(CFAllocatorRef allocator, std::string path, bool isDirectory)
      : Object(cf::kTypeURL, allocator), path_(std::move(path)), isDirectory_(isDirectory) {}

  const std::string& path() const { return path_; }
  bool isDirectory() const { return isDirectory_; }

  bool equal(const Object& other) const override {
    const auto& that = static_cast<const URL&>(other);
    return path_ == that.path_ && isDirectory_ == that.isDirectory_;
  }
  // Leaves the flag out: equal URLs have equal paths and so still hash alike, while a file and a
  // folder at "/a" merely share a bucket.
  CFHashCode hash() const override { return std::hash<std::string>()(path_); }
  std::string describe() const override {
    return "file://" + path_ + (isDirectory_ && path_ != "/" ? "/" : "");
  }

 private:
  std::string path_;
  bool isDirectory_;
};

URL* urlOf(CFTypeRef ref) {
  return cf::as<URL>(ref, cf::kTypeURL);
}

// Drop trailing slashes ("/a/b/" -> "/a/b"), keeping "/" itself.
std::string normalized(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

// The pointer leads into the URL object itself, so it must not be used after the URL is released.
const std::string* cf::pathOf(CFURLRef url) {
  const URL* object = urlOf(url);
  return object ? &object->path() : nullptr;
}

CFURLRef cf::createURL(CFAllocatorRef allocator, const std::string& path, bool isDirectory) {
  if (path.empty()) return nullptr;
  return cf::guarded(CFURLRef{nullptr}, [&] {
    // The cast to cf::Object* comes first because reinterpret_cast adjusts no address: the
    // reference must carry the address of the Object base.
    return reinterpret_cast<CFURLRef>(
        static_cast<cf::Object*>(cf::make<URL>(allocator, normalized(path), isDirectory)));
  });
}

CFTypeID CFURLGetTypeID(void) {
  return cf::kTypeURL;
}

CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef allocator, CFStringRef filePath,
                                       CFURLPathStyle pathStyle, Boolean isDirectory) {
  if (!filePath || pathStyle != kCFURLPOSIXPathStyle) return nullptr;
  return cf::guarded(CFURLRef{nullptr}, [&]() -> CFURLRef {
    auto path = cf::utf8Of(filePath);
    return path ? cf::createURL(allocator, *path, isDirectory) : nullptr;
  });
}

CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef allocator, const UInt8* buffer,
                                                 CFIndex bufLen, Boolean isDirectory) {
  if (!buffer || bufLen <= 0) return nullptr;
  return cf::guarded(CFURLRef{nullptr}, [&] {
    // The length is explicit, so buffer needs no terminating zero.
    return cf::createURL(allocator,
                         std::string(reinterpret_cast<const char*>(buffer), static_cast<size_t>(bufLen)),
                         isDirectory);
  });
}

CFURLRef CFURLCreateCopyAppendingPathComponent(CFAllocatorRef allocator, CFURLRef url,
                                               CFStringRef pathComponent, Boolean isDirectory) {
  const URL* base = urlOf(url);
  if (!base) return nullptr;
  return cf::guarded(CFURLRef{nullptr}, [&]() -> CFURLRef {
    auto component = cf::utf8Of(pathComponent);
    if (!component || component->empty()) return nullptr;
    std::string path = base->path();
    // back() needs a non-empty path, which createURL guarantees. "/usr" and "lib/" join to
    // "/usr/lib/" and are normalized to "/usr/lib"; a base of "/" gets no second slash.
    if (path.back() != '/') path += '/';
    return cf::createURL(allocator, path + *component, isDirectory);
  });
}

CFStringRef CFURLCopyFileSystemPath(CFURLRef anURL, CFURLPathStyle pathStyle) {
  const URL* url = urlOf(anURL);
  if (!url || pathStyle != kCFURLPOSIXPathStyle) return nullptr;
  return cf::createStringFromUtf8(kCFAllocatorDefault, url->path());
}

Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean /*resolveAgainstBase*/, UInt8* buffer,
                                         CFIndex maxBufLen) {
  const URL* object = urlOf(url);
  if (!object || !buffer || maxBufLen <= 0) return false;
  const std::string& path = object->path();
  // The extra byte is the terminating zero: "/tmp" needs a buffer of 5, and with 4 the answer is
  // false and the buffer stays untouched.
  if (static_cast<CFIndex>(path.size()) + 1 > maxBufLen) return false;
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return true;
}
