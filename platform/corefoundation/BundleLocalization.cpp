// BundleLocalization.cpp - localized strings: the host's preferred languages, then the
// bundle's development language; the first of them with a <Language>.lproj/<table>.strings
// is the one table that is read.
#include <CoreFoundation/CoreFoundation.h>
#include <HostServices.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Bundle.h"
#include "StringBridge.h"
#include "StringsFile.h"

namespace {

using cf::CFRef;

// The default preference: English. Immortal, so that it never shows as a live object.
CFArrayRef defaultLanguages() {
  static CFArrayRef languages = [] {
    const void* values[] = {CFSTR("English")};
    CFArrayRef array = CFArrayCreate(kCFAllocatorSystemDefault, values, 1, &kCFTypeArrayCallBacks);
    if (array)
      const_cast<cf::Object*>(static_cast<const cf::Object*>(static_cast<const void*>(array)))
          ->makeImmortal();
    return array;
  }();
  return languages;
}

CFArrayRef& preferredLanguages() {
  static CFArrayRef languages = nullptr;
  return languages;
}

// Folder names that mean the same language: the English name and the ISO 639 code.
struct LanguageName {
  const char* name;
  const char* code;
};
constexpr LanguageName kLanguageNames[] = {
    {"English", "en"}, {"French", "fr"},    {"German", "de"},     {"Japanese", "ja"}, {"Spanish", "es"},
    {"Italian", "it"}, {"Dutch", "nl"},     {"Portuguese", "pt"}, {"Swedish", "sv"},  {"Danish", "da"},
    {"Finnish", "fi"}, {"Norwegian", "no"}, {"Korean", "ko"},     {"Chinese", "zh"},  {"Russian", "ru"},
};

// The folder names to try for one preferred language: as given, then its base code
// ("fr_CA" -> "fr"), then the other name of that language.
void addCandidates(const std::string& language, std::vector<std::string>& out) {
  auto add = [&](const std::string& name) {
    if (!name.empty() && std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
  };
  add(language);
  std::string base = language.substr(0, language.find_first_of("_-"));
  add(base);
  for (const auto& entry : kLanguageNames) {
    if (base == entry.name) add(entry.code);
    if (base == entry.code) add(entry.name);
  }
}

// A language name that is safe as one folder name.
bool plainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// The host's preferred languages that are safe as folder names, in order.
std::vector<std::string> readPreferredNames(CFArrayRef languages) {
  std::vector<std::string> names;
  for (CFIndex i = 0, n = CFArrayGetCount(languages); i < n; ++i) {
    CFTypeRef value = CFArrayGetValueAtIndex(languages, i);
    if (!value || CFGetTypeID(value) != CFStringGetTypeID()) continue;
    if (auto name = cf::utf8Of(static_cast<CFStringRef>(value)); name && plainName(*name))
      names.push_back(std::move(*name));
  }
  return names;
}

// The names last read, and what they were read from: the array set (counted by its
// setting) and its elements, so that an array changed in place is read again.
struct PreferredNamesCache {
  unsigned long setting = 0;
  CFArrayRef array = nullptr;
  std::vector<CFTypeRef> elements;
  std::vector<std::string> names;
};

unsigned long& languageSetting() {
  static unsigned long setting = 1;
  return setting;
}

// 'preferredNames()' - readPreferredNames of the host's languages, read again only when
// they were set anew or the array's elements changed (a lookup per localized string).
const std::vector<std::string>& preferredNames() {
  static auto* cache = new PreferredNamesCache();
  CFArrayRef languages = HostGetPreferredLanguages();
  CFIndex count = CFArrayGetCount(languages);
  bool same = cache->setting == languageSetting() && cache->array == languages &&
              static_cast<CFIndex>(cache->elements.size()) == count;
  for (CFIndex i = 0; same && i < count; ++i)
    same = cache->elements[i] == CFArrayGetValueAtIndex(languages, i);
  if (same) return cache->names;
  // Read whole before anything is kept: running out of memory leaves the old reading,
  // which no longer matches, so the next lookup reads again.
  std::vector<std::string> names = readPreferredNames(languages);
  std::vector<CFTypeRef> elements;
  for (CFIndex i = 0; i < count; ++i) elements.push_back(CFArrayGetValueAtIndex(languages, i));
  cache->names.swap(names);
  cache->elements.swap(elements);
  cache->array = languages;
  cache->setting = languageSetting();
  return cache->names;
}

std::vector<std::string> lookupOrder(const cf::Bundle& bundle, const std::vector<std::string>& preferred) {
  std::vector<std::string> order;
  for (const std::string& name : preferred) addCandidates(name, order);
  std::string development = bundle.infoText(CFSTR("CFBundleDevelopmentRegion"));
  addCandidates(plainName(development) ? development : "English", order);
  return order;
}

// 'chosenTable()' - The table of the first language along the lookup order that has it
// (null when none has). Remembered per bundle and table name while the preferred
// languages stay the same: the Info.plist and the tables read never change.
const cf::StringsTable* chosenTable(cf::Bundle& bundle, const std::string& table) {
  const std::vector<std::string>& preferred = preferredNames();
  auto known = bundle.chosenTables.find(table);
  if (known != bundle.chosenTables.end() && known->second.languages == preferred) return known->second.table;
  const cf::StringsTable* found = nullptr;
  for (const std::string& language : lookupOrder(bundle, preferred)) {
    found = bundle.stringsTable(bundle.resourcesPath() + "/" + language + ".lproj/" + table + ".strings");
    if (found) break;
  }
  // Remembered only once the choice is whole (running out of memory on the way leaves
  // the choice to be made again).
  std::vector<std::string> languages = preferred;
  cf::Bundle::ChosenTable& chosen = bundle.chosenTables[table];
  chosen.table = found;
  chosen.languages = std::move(languages);
  return found;
}

// 'copyLocalizedString()' - CFBundleCopyLocalizedString's work, which may throw.
CFStringRef copyLocalizedString(cf::Bundle& bundle, CFStringRef key, CFStringRef value,
                                CFStringRef tableName) {
  // A table name that is not a plain file name (say "../x") names no table.
  std::string table = "Localizable";
  bool haveTable = true;
  if (tableName && CFStringGetLength(tableName) > 0) {
    auto name = cf::utf8Of(tableName);
    haveTable = name && plainName(*name);
    if (haveTable) table = *name;
  }
  if (const cf::StringsTable* strings = haveTable ? chosenTable(bundle, table) : nullptr) {
    auto found = strings->find(cf::stringsTableText(key));
    if (found != strings->end())
      return CFStringCreateWithCharacters(kCFAllocatorDefault,
                                          reinterpret_cast<const UniChar*>(found->second.data()),
                                          static_cast<CFIndex>(found->second.size()));
    // the best table lacks the key
  }
  CFStringRef fallback =
      value && CFGetTypeID(value) == CFStringGetTypeID() && CFStringGetLength(value) > 0 ? value : key;
  return CFStringCreateCopy(kCFAllocatorDefault, fallback);
}

}  // namespace

void HostSetPreferredLanguages(CFArrayRef languages) {
  if (languages && CFGetTypeID(languages) != CFArrayGetTypeID()) return;
  if (languages) CFRetain(languages);
  ++languageSetting();
  CFArrayRef old = preferredLanguages();
  preferredLanguages() = languages;
  if (old) CFRelease(old);
}

CFArrayRef HostGetPreferredLanguages(void) {
  return preferredLanguages() ? preferredLanguages() : defaultLanguages();
}

// 'CFBundleCopyLocalizedString()' - The translation of key in one table: the table of the
// best localization along the lookup order (the first language that has the table). A
// key missing from that table is not looked up in another language: the result is then
// value, or key when value is null or empty. Null for a null bundle or key.
CFStringRef CFBundleCopyLocalizedString(CFBundleRef bundle, CFStringRef key, CFStringRef value,
                                        CFStringRef tableName) {
  cf::Bundle* object = cf::bundleOf(bundle);
  if (!object || !key || CFGetTypeID(key) != CFStringGetTypeID()) return nullptr;
  return cf::guarded(CFStringRef{nullptr},
                     [&] { return copyLocalizedString(*object, key, value, tableName); });
}
