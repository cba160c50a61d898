/*
 * CFString.h - immutable and mutable UTF-16 strings, encodings and formats.
 */
#ifndef PLATFORM_CFSTRING_H
#define PLATFORM_CFSTRING_H

#include <CoreFoundation/CFBase.h>
#include <stdarg.h>

CF_EXTERN_C_BEGIN

typedef UInt32 CFStringEncoding;

enum {
  kCFStringEncodingMacRoman = 0,
  kCFStringEncodingMacJapanese = 1,
  kCFStringEncodingISOLatin1 = 0x0201,
  kCFStringEncodingWindowsLatin1 = 0x0500,
  kCFStringEncodingASCII = 0x0600,
  kCFStringEncodingUTF8 = 0x08000100,
  kCFStringEncodingUnicode = 0x0100, /* UTF-16; reading honours a byte-order mark (default big-endian) */
  kCFStringEncodingUTF16 = 0x0100,
  kCFStringEncodingUTF16BE = 0x10000100,
  kCFStringEncodingUTF16LE = 0x14000100,
  kCFStringEncodingInvalidId = 0xffffffffU
};

typedef CFOptionFlags CFStringCompareFlags;
enum {
  kCFCompareCaseInsensitive = 1,
  kCFCompareBackwards = 4,
  kCFCompareAnchored = 8,
  kCFCompareNonliteral = 16
};

/* A constant string; immortal, one object per literal text. ASCII literals only. */
CF_EXPORT CFStringRef __CFStringMakeConstantString(const char* cStr);
/* Each use of CFSTR keeps the constant it found in a variable of its own, in the image that
 * holds the literal (so the two go together when a bundle is unloaded): after the first
 * time, a CFSTR in a loop is one load. It is an expression for use inside functions. */
#if defined(__GNUC__)
#define CFSTR(cStr)                                                           \
  (__extension__({                                                            \
    static CFStringRef cfstrKept_;                                            \
    CFStringRef cfstrFound_ = __atomic_load_n(&cfstrKept_, __ATOMIC_ACQUIRE); \
    if (__builtin_expect(cfstrFound_ == 0, 0)) {                              \
      cfstrFound_ = __CFStringMakeConstantString("" cStr "");                 \
      __atomic_store_n(&cfstrKept_, cfstrFound_, __ATOMIC_RELEASE);           \
    }                                                                         \
    cfstrFound_;                                                              \
  }))
#else
#define CFSTR(cStr) __CFStringMakeConstantString("" cStr "")
#endif

CF_EXPORT CFTypeID CFStringGetTypeID(void);

/* Creation: each returns a new string that the caller releases, or null when an argument
 * is null or bad, the bytes do not convert, or memory runs out. */
CF_EXPORT CFStringRef CFStringCreateWithCString(CFAllocatorRef alloc, const char* cStr,
                                                CFStringEncoding encoding);
CF_EXPORT CFStringRef CFStringCreateWithPascalString(CFAllocatorRef alloc, ConstStr255Param pStr,
                                                     CFStringEncoding encoding);
CF_EXPORT CFStringRef CFStringCreateWithCharacters(CFAllocatorRef alloc, const UniChar* chars,
                                                   CFIndex numChars);
/* 'CFStringCreateWithCharactersNoCopy()' - A string of the numChars units at chars, taken over
 * without a copy: chars came from CFAllocatorAllocate of contentsDeallocator (null: the default
 * allocator), and the string gives them back with its last release. chars is the string's from
 * the call on, whatever the result: when null is returned, chars has been given back. */
CF_EXPORT CFStringRef CFStringCreateWithCharactersNoCopy(CFAllocatorRef alloc, const UniChar* chars,
                                                         CFIndex numChars,
                                                         CFAllocatorRef contentsDeallocator);
/* isExternalRepresentation: a leading byte-order mark is read as such, not kept. */
CF_EXPORT CFStringRef CFStringCreateWithBytes(CFAllocatorRef alloc, const UInt8* bytes, CFIndex numBytes,
                                              CFStringEncoding encoding, Boolean isExternalRepresentation);
CF_EXPORT CFStringRef CFStringCreateCopy(CFAllocatorRef alloc, CFStringRef theString);
/* %@ (an object's description), %d %i %u %x %X %o %c %C %s %S %p %f %e %g, %%, flags, width,
 * precision, length modifiers and positions (%2$@). Null for a malformed format (an unknown
 * conversion such as %n, a '*' width, a bad position): then no argument is read. */
CF_EXPORT CFStringRef CFStringCreateWithFormat(CFAllocatorRef alloc, CFTypeRef formatOptions,
                                               CFStringRef format, ...);
CF_EXPORT CFStringRef CFStringCreateWithFormatAndArguments(CFAllocatorRef alloc, CFTypeRef formatOptions,
                                                           CFStringRef format, va_list arguments);
/* maxLength 0 means unlimited; appends past maxLength are refused (the string stays unchanged). */
CF_EXPORT CFMutableStringRef CFStringCreateMutable(CFAllocatorRef alloc, CFIndex maxLength);
CF_EXPORT CFMutableStringRef CFStringCreateMutableCopy(CFAllocatorRef alloc, CFIndex maxLength,
                                                       CFStringRef theString);

/* Access. Lengths and indexes count UTF-16 units; a null string has length 0. */
CF_EXPORT CFIndex CFStringGetLength(CFStringRef theString);
/* 0 when idx is out of range. */
CF_EXPORT UniChar CFStringGetCharacterAtIndex(CFStringRef theString, CFIndex idx);
CF_EXPORT void CFStringGetCharacters(CFStringRef theString, CFRange range, UniChar* buffer);
/* The string's own units, valid while it is neither changed nor released; NULL for an
 * empty or null string (callers then use CFStringGetCharacters). */
CF_EXPORT const UniChar* CFStringGetCharactersPtr(CFStringRef theString);
/* Converts into buffer with a terminating zero; false (buffer unchanged or emptied) when
 * the text does not convert or does not fit: never truncates. */
CF_EXPORT Boolean CFStringGetCString(CFStringRef theString, char* buffer, CFIndex bufferSize,
                                     CFStringEncoding encoding);
/* The system encoding: kCFStringEncodingMacRoman. */
CF_EXPORT CFStringEncoding CFStringGetSystemEncoding(void);
CF_EXPORT CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding);

/* Comparison and search. Options: kCFCompareCaseInsensitive, kCFCompareBackwards,
 * kCFCompareAnchored. An empty prefix, suffix or search string is never found. */
CF_EXPORT CFComparisonResult CFStringCompare(CFStringRef theString1, CFStringRef theString2,
                                             CFStringCompareFlags compareOptions);
CF_EXPORT Boolean CFStringHasPrefix(CFStringRef theString, CFStringRef prefix);
CF_EXPORT Boolean CFStringHasSuffix(CFStringRef theString, CFStringRef suffix);
CF_EXPORT CFRange CFStringFind(CFStringRef theString, CFStringRef stringToFind,
                               CFStringCompareFlags compareOptions);

/* Mutation (mutable strings only): calls on null or immutable strings do nothing. */
CF_EXPORT void CFStringAppend(CFMutableStringRef theString, CFStringRef appendedString);
CF_EXPORT void CFStringAppendCString(CFMutableStringRef theString, const char* cStr,
                                     CFStringEncoding encoding);
CF_EXPORT void CFStringAppendCharacters(CFMutableStringRef theString, const UniChar* chars, CFIndex numChars);
CF_EXPORT void CFStringAppendFormat(CFMutableStringRef theString, CFTypeRef formatOptions, CFStringRef format,
                                    ...);
/* Pads with padString (starting at its indexIntoPad) or truncates to length. */
CF_EXPORT void CFStringPad(CFMutableStringRef theString, CFStringRef padString, CFIndex length,
                           CFIndex indexIntoPad);
/* Removes every leading and trailing occurrence of trimString. */
CF_EXPORT void CFStringTrim(CFMutableStringRef theString, CFStringRef trimString);
CF_EXPORT void CFStringTrimWhitespace(CFMutableStringRef theString);
/* Replaces the occurrences in rangeToSearch present before the pass; returns their number. */
CF_EXPORT CFIndex CFStringFindAndReplace(CFMutableStringRef theString, CFStringRef stringToFind,
                                         CFStringRef replacementString, CFRange rangeToSearch,
                                         CFStringCompareFlags compareOptions);
/* Replaces the units in range (which must lie within the text) with replacement. */
CF_EXPORT void CFStringReplace(CFMutableStringRef theString, CFRange range, CFStringRef replacement);
CF_EXPORT void CFStringReplaceAll(CFMutableStringRef theString, CFStringRef replacement);

CF_EXTERN_C_END

#endif
