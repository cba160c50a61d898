// HostText.cpp - the host's strings tables through the platform's bundle lookup.
#include "HostText.h"

#include "CFText.h"

namespace host {
namespace {

using cf::CFRef;

// Keeps one bundle for the whole process and looks texts up in it. OpenHostTexts fills the shared
// reference and CloseHostTexts empties it; Localized reads it for HostText and both HostFormat
// functions, and gives the key back while no bundle is open.
CFRef<CFBundleRef>& HostBundle() {
  static CFRef<CFBundleRef> bundle;
  return bundle;
}

CFRef<CFStringRef> Localized(const char* key) {
  auto keyString = FromUtf8(key);
  if (!keyString) return {};
  if (!HostBundle()) return keyString;
  // The key is also passed as the default value, so a missing translation yields the key; the null
  // table name selects Localizable.strings.
  return CFRef<CFStringRef>::adopt(
      CFBundleCopyLocalizedString(HostBundle().get(), keyString.get(), keyString.get(), nullptr));
}

}  // namespace

bool OpenHostTexts(const std::string& bundlePath) {
  auto path = FromUtf8(bundlePath);
  auto url = path ? CFRef<CFURLRef>::adopt(CFURLCreateWithFileSystemPath(kCFAllocatorDefault, path.get(),
                                                                         kCFURLPOSIXPathStyle, true))
                  : CFRef<CFURLRef>();
  // A failed open also drops a bundle opened earlier.
  HostBundle() =
      url ? CFRef<CFBundleRef>::adopt(CFBundleCreate(kCFAllocatorDefault, url.get())) : CFRef<CFBundleRef>();
  return static_cast<bool>(HostBundle());
}

void CloseHostTexts() {
  HostBundle() = CFRef<CFBundleRef>();
}

std::string HostText(const char* key) {
  return ToUtf8(Localized(key).get());
}

std::string HostFormat(const char* key, int number) {
  auto format = Localized(key);
  if (!format) return key;
  // The argument is variadic and unchecked, so a translation must keep the key's %d.
  auto text =
      CFRef<CFStringRef>::adopt(CFStringCreateWithFormat(kCFAllocatorDefault, nullptr, format.get(), number));
  return text ? ToUtf8(text.get()) : ToUtf8(format.get());
}

std::string HostFormat(const char* key, const std::string& value) {
  auto format = Localized(key);
  auto argument = FromUtf8(value);
  if (!format || !argument) return key;
  auto text = CFRef<CFStringRef>::adopt(
      CFStringCreateWithFormat(kCFAllocatorDefault, nullptr, format.get(), argument.get()));
  return text ? ToUtf8(text.get()) : ToUtf8(format.get());
}

}  // namespace host
