// fuzz_property_list.cpp - arbitrary bytes as an XML property list: a result or an error
// string, never a crash or a leak; a result must write and read back equal.
#include <CoreFoundation/CoreFoundation.h>
#include <PlatformTesting.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CFIndex live = PTGetLiveObjectCount();
  CFDataRef xml = CFDataCreate(nullptr, data, static_cast<CFIndex>(size));
  CFStringRef error = nullptr;
  CFPropertyListRef plist =
      CFPropertyListCreateFromXMLData(nullptr, xml, kCFPropertyListMutableContainersAndLeaves, &error);
  if ((plist == nullptr) == (error == nullptr)) std::abort();  // exactly one of the two
  if (plist) {
    CFDataRef written = CFPropertyListCreateXMLData(nullptr, plist);
    CFPropertyListRef again =
        written ? CFPropertyListCreateFromXMLData(nullptr, written, 0, nullptr) : nullptr;
    if (written && (!again || !CFEqual(again, plist))) std::abort();
    if (again) CFRelease(again);
    if (written) CFRelease(written);
    CFRelease(plist);
  }
  if (error) CFRelease(error);
  CFRelease(xml);
  if (PTGetLiveObjectCount() != live) std::abort();
  return 0;
}
