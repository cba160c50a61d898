// Presets.cpp - presets and the ticket file, as XML property lists.
#include "Presets.h"

#include <utility>
#include <vector>

#include "CFText.h"
#include "PrivateFile.h"
#include "RoutingNames.h"
#include "SecretEntries.h"
#include "UserMessages.h"
#include "UserNameRule.h"

namespace host {

using cf::CFRef;

namespace {

// Turns a print-settings ticket into an XML property list and back. Loading parses the file, then
// takes each entry through the secret check, the string check and the field rules before it goes
// into the ticket. Saving copies the ticket's entries into a new dictionary without the secret
// ones, while the ticket file takes them unfiltered; both end in the same writer. Nothing is kept
// between calls, and a failure comes back as false with its text in error.
constexpr size_t kMaxPresetBytes = 64 * 1024;

// The dictionary's string keys and values, in no particular order.
std::vector<std::pair<CFStringRef, CFTypeRef>> EntriesOf(CFDictionaryRef dict) {
  CFIndex count = CFDictionaryGetCount(dict);
  std::vector<const void*> keys(static_cast<size_t>(count)), values(static_cast<size_t>(count));
  if (count > 0) CFDictionaryGetKeysAndValues(dict, keys.data(), values.data());
  // The pairs borrow their pointers and retain nothing, so dict must outlive the returned vector.
  // A key that is not a string is dropped, which makes the cast to CFStringRef valid; values keep
  // their own type for the caller to check.
  std::vector<std::pair<CFStringRef, CFTypeRef>> entries;
  for (size_t i = 0; i < keys.size(); ++i)
    if (CFGetTypeID(static_cast<CFTypeRef>(keys[i])) == CFStringGetTypeID())
      entries.emplace_back(static_cast<CFStringRef>(keys[i]), static_cast<CFTypeRef>(values[i]));
  return entries;
}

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

// The rules that a pane's field keeps for typing and pasting, for the entries that load
// into such a field: a preset obeys them too, or is refused (never cut).
struct FieldRule {
  const char* key;
  const char* field;
  CFIndex maxUnits;  // UTF-16 units, as the field counts them
};
const FieldRule kFieldRules[] = {
    {ROUTING_USERNAME_ENTRY, "the user name", routing::kUserNameMaxLength},
};

}  // namespace

std::string BreaksFieldRule(const std::string& key, CFStringRef value) {
  for (const FieldRule& rule : kFieldRules) {
    if (key != rule.key) continue;
    std::string field = std::string(rule.field) + " (" + key + ")";
    // A character outside the Basic Multilingual Plane counts as two here, and the length in the
    // message is in the same units.
    CFIndex length = CFStringGetLength(value);
    if (length > rule.maxUnits)
      return field + " is " + std::to_string(length) + " characters long; the field takes at most " +
             std::to_string(rule.maxUnits);
    for (CFIndex i = 0; i < length; ++i) {
      UniChar c = CFStringGetCharacterAtIndex(value, i);
      // Refuses 0x00 to 0x1F and 0x7F to 0x9F: a tab (0x09) fails, while a space (0x20) and a
      // no-break space (0xA0) pass.
      if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
        return field + " holds a control character, which the field does not take";
    }
  }
  return "";
}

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
  // The parser's error text is the caller's to release. Held from here, it is freed on every
  // return yet can still be quoted below.
  auto parseErrorHolder = CFRef<CFStringRef>::adopt(parseError);
  // The null test has to come first, as CFGetTypeID needs an object. A well-formed list whose root
  // is, say, an array is refused too.
  if (!list || CFGetTypeID(list.get()) != CFDictionaryGetTypeID()) {
    error = path + " is not a preset (an XML property list dictionary)";
    if (parseError) error += ": " + ToUtf8(parseError);
    return false;
  }
  for (const auto& [key, value] : EntriesOf(static_cast<CFDictionaryRef>(list.get()))) {
    std::string name = ToUtf8(key);
    // Tested before the type, so a secret entry is skipped even when its value is not a string,
    // instead of failing the whole preset.
    if (IsSecretEntry(name)) continue;
    if (CFGetTypeID(value) != CFStringGetTypeID()) {
      error = path + ": \"" + name + "\" is not a string";
      return false;
    }
    if (std::string problem = BreaksFieldRule(name, static_cast<CFStringRef>(value)); !problem.empty()) {
      error = path + ": " + problem;
      return false;
    }
    // The host's own client: the entries are the user's settings, not one pane's.
    OSStatus status =
        PMTicketSetCFString(ticket, CFSTR("printdialog"), key, static_cast<CFStringRef>(value), false);
    // Entries go in one by one and in no fixed order, so after a false return the ticket may
    // already hold part of the preset.
    if (status != noErr) {
      error = "cannot put the preset into the ticket (" + DescribeStatus(status) + ")";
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
  CFDictionaryRef entries = nullptr;
  if (PMTicketCopyEntries(ticket, nullptr, &entries) != noErr || !entries) {
    error = "cannot read the print-settings ticket";
    return false;
  }
  auto held = CFRef<CFDictionaryRef>::adopt(entries);
  // The dictionary's callbacks retain each key and value, so what is copied stays valid
  // independently of the ticket's own dictionary.
  for (const auto& [key, value] : EntriesOf(entries))
    if (!IsSecretEntry(ToUtf8(key))) CFDictionarySetValue(dict.get(), key, value);
  return WritePropertyList(path, dict.get(), error);
}

bool WriteTicketFile(const std::string& path, PMTicketRef ticket, std::string& error) {
  CFDictionaryRef entries = nullptr;
  OSStatus status = PMTicketCopyEntries(ticket, nullptr, &entries);
  // Adopted before the checks, so that a dictionary returned along with an error status is
  // released as well.
  auto holder = CFRef<CFDictionaryRef>::adopt(entries);
  if (status != noErr || !entries) {
    error = "cannot read the print-settings ticket (" + DescribeStatus(status) + ")";
    return false;
  }
  return WritePropertyList(path, entries, error);
}

}  // namespace host
