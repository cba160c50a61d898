// PPDLibEntries.cpp - key info entries from the system PPD library's indices, and UI
// header sets.
#include "PPDOptionLists.h"
#include "cfref/CFRef.h"

namespace {

using cf::CFRef;

// 'library_string()' - The length-prefixed string in buffer, in the system encoding;
// the empty string when it does not convert, so an entry always has four strings.
CFRef<CFStringRef> library_string(const Str255 buffer) {
  CFStringRef s = CFStringCreateWithPascalString(kCFAllocatorDefault, buffer, CFStringGetSystemEncoding());
  if (!s) s = CFStringCreateWithCString(kCFAllocatorDefault, "", kCFStringEncodingASCII);
  return CFRef<CFStringRef>::adopt(s);
}

}  // namespace

OSStatus PPDIndexToKeywordInfoArray(PPDContext ppdContext, Mindex mainIndex, Oindex optionIndex,
                                    ConstStringPtr /*alias*/, Boolean forbidden, CFArrayRef* keyInfoCFArray) {
  if (!keyInfoCFArray) return paramErr;
  *keyInfoCFArray = nullptr;

  // The library's result is not looked at: a failed lookup leaves the empty string.
  Str255 buffer = {0};
  ppdGetMainString(ppdContext, mainIndex, buffer);
  CFRef<CFStringRef> main = library_string(buffer);
  buffer[0] = 0;
  ppdGetOptionString(ppdContext, optionIndex, buffer);
  CFRef<CFStringRef> option = library_string(buffer);

  if (main && option) {
    const void* values[4] = {main.get(), option.get(), CFSTR("No translation"),
                             forbidden ? CFSTR("True") : CFSTR("False")};
    *keyInfoCFArray = CFArrayCreate(kCFAllocatorDefault, values, 4, &kCFTypeArrayCallBacks);
  }
  return noErr;
}

void SaveUIHeaderSet(xUIHeaderP P, CFMutableArrayRef* UISSetRef) {
  if (!UISSetRef) return;
  *UISSetRef = nullptr;
  if (!P) return;

  CFRef<CFMutableArrayRef> set =
      CFRef<CFMutableArrayRef>::adopt(CFArrayCreateMutable(kCFAllocatorDefault, 4, &kCFTypeArrayCallBacks));
  if (!set) return;
  const short fields[4] = {P->mainKeyIndex, P->groupKeyIndex, P->pickConstraint, P->numOptions};
  for (CFIndex i = 0; i < 4; ++i) {
    CFRef<CFNumberRef> number =
        CFRef<CFNumberRef>::adopt(CFNumberCreate(kCFAllocatorDefault, kCFNumberShortType, &fields[i]));
    if (!number) return;  // no partial set: the caller gets null
    CFArrayInsertValueAtIndex(set.get(), i, number.get());
  }
  if (CFArrayGetCount(set.get()) == 4) *UISSetRef = set.release();
}
