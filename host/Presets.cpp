// Presets.cpp - presets and the ticket file, as XML property lists.
#include "Presets.h"

#include "CFText.h"
#include "PrivateFile.h"

namespace host {

using cf::CFRef;

namespace {

// Moves entries between a print-settings ticket and XML property list files. LoadPreset parses a
// size-limited file and sets the ticket's entries, SavePreset copies the same keys back out, and
// WriteTicketFile writes what PMTicketCopyEntries returns. Both writers end in WritePropertyList,
// which encodes the list and hands the bytes to WritePrivateFile.
constexpr size_t kMaxPresetBytes = 64 * 1024;
// Loading and saving both walk this list, so a key added here is read and written alike, and one
// left out never reaches a preset.
const char* const kPresetKeys[] = {"PrintTo", "JRUSERNAME"};

bool WritePropertyList(const std::string& path, CFPropertyListRef list, std::string& error) {
  auto xml = CFRef<CFDataRef>::adopt(CFPropertyListCreateXMLData(kCFAllocatorDefault, list));
  if (!xml) {
    error = "cannot encode " + path + " as a property list";
    return false;
  }
  std::string_view bytes(reinterpret_cast<const char*>(CFDataGetBytePtr(xml.get())),
                         static_cast<size_t>(CFDataGetLength(xml.get())));
  return WritePrivateFile(path, bytes, error);
}

}  // namespace

bool LoadPreset(const std::string& path, PMTicketRef ticket, std::string& error) {
  std::string bytes;
  if (!ReadSmallFile(path, kMaxPresetBytes, bytes, error)) return false;
  auto data = CFRef<CFDataRef>::adopt(CFDataCreate(
      kCFAllocatorDefault, reinterpret_cast<const UInt8*>(bytes.data()), static_cast<CFIndex>(bytes.size())));
  CFStringRef parseError = nullptr;
  auto list = CFRef<CFPropertyListRef>::adopt(
      data ? CFPropertyListCreateFromXMLData(kCFAllocatorDefault, data.get(), kCFPropertyListImmutable,
                                             &parseError)
           : nullptr);
  // The parser hands over its error string, so it is adopted on success and failure alike.
  auto parseErrorHolder = CFRef<CFStringRef>::adopt(parseError);
  // A property list's root may also be an array or a string, so the type is checked before the
  // cast below.
  if (!list || CFGetTypeID(list.get()) != CFDictionaryGetTypeID()) {
    error = path + " is not a preset (an XML property list dictionary)";
    if (parseError) error += ": " + ToUtf8(parseError);
    return false;
  }
  auto dict = static_cast<CFDictionaryRef>(list.get());
  for (const char* key : kPresetKeys) {
    auto keyString = FromUtf8(key);
    CFTypeRef value = CFDictionaryGetValue(dict, keyString.get());
    if (!value) continue;
    // Entries are set as the loop goes, so a failure on the second key leaves the first already in
    // the ticket.
    if (CFGetTypeID(value) != CFStringGetTypeID()) {
      error = path + ": \"" + key + "\" is not a string";
      return false;
    }
    OSStatus status = PMTicketSetCFString(ticket, CFSTR("JobRouting"), keyString.get(),
                                          static_cast<CFStringRef>(value), false);
    if (status != noErr) {
      error = "cannot put the preset into the ticket (status " + std::to_string(status) + ")";
      return false;
    }
  }
  return true;
}

bool SavePreset(const std::string& path, PMTicketRef ticket, std::string& error) {
  auto dict = CFRef<CFMutableDictionaryRef>::adopt(CFDictionaryCreateMutable(
      kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
  if (!dict) {
    error = "out of memory";
    return false;
  }
  for (const char* key : kPresetKeys) {
    auto keyString = FromUtf8(key);
    CFStringRef value = nullptr;
    // A key the ticket lacks is left out, so the saved dictionary may be empty; LoadPreset accepts
    // that and changes nothing.
    if (PMTicketGetCFString(ticket, 0, 0, keyString.get(), &value) == noErr && value)
      CFDictionarySetValue(dict.get(), keyString.get(), value);
  }
  return WritePropertyList(path, dict.get(), error);
}

bool WriteTicketFile(const std::string& path, PMTicketRef ticket, std::string& error) {
  CFDictionaryRef entries = nullptr;
  OSStatus status = PMTicketCopyEntries(ticket, nullptr, &entries);
  // Adopted before the status check, so the early return releases it too.
  auto holder = CFRef<CFDictionaryRef>::adopt(entries);
  if (status != noErr || !entries) {
    error = "cannot read the print-settings ticket (status " + std::to_string(status) + ")";
    return false;
  }
  return WritePropertyList(path, entries, error);
}

}  // namespace host
