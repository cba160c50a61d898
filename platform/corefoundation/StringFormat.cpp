// StringFormat.cpp - printf-style formats: %@ (an object's description), the integer,
// character, string, pointer and floating conversions, %% and positional arguments
// (%2$@) as localized formats use them.
//
// The format is parsed whole before any argument is read, so a malformed format reads
// nothing: an unknown conversion (including %n, which never writes), a '*' width, a
// position of 0 or past kMaxArguments, or one argument used as two different types makes
// the result null, and so does a flag other than '-' on a text conversion ("% s"). A '%'
// at the very end is kept as text. Positions that the format skips
// are read as pointer-sized values and not shown.
#include <CoreFoundation/CFString.h>
#include <locale.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "StringEncoding.h"
#include "StringObject.h"

namespace {

constexpr int kMaxArguments = 64;

enum class Kind { None, Int, Long, LongLong, Size, IntMax, PtrDiff, Double, LongDouble, Pointer };

struct Directive {
  size_t literalBegin = 0;  // text before this conversion, in the format's units
  size_t literalEnd = 0;
  char conversion = 0;  // 0 for the trailing literal only
  int argument = 0;     // 1-based
  std::string flags;
  int width = -1;
  int precision = -1;
  std::string length;  // "", "hh", "h", "l", "ll", "q", "z", "j", "t", "L"
};

union Value {
  long long i;
  long double ld;
  double d;
  const void* p;
};

Kind kindOf(const Directive& directive) {
  switch (directive.conversion) {
    case '@':
    case 's':
    case 'S':
    case 'p':
      return Kind::Pointer;
    case 'c':
    case 'C':
      return Kind::Int;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
      return directive.length == "L" ? Kind::LongDouble : Kind::Double;
    default:
      break;
  }
  if (directive.length == "l") return Kind::Long;
  if (directive.length == "ll" || directive.length == "q") return Kind::LongLong;
  if (directive.length == "z") return Kind::Size;
  if (directive.length == "j") return Kind::IntMax;
  if (directive.length == "t") return Kind::PtrDiff;
  return Kind::Int;
}

bool isDigit(UniChar u) {
  return u >= '0' && u <= '9';
}

// Whether u is one of the ASCII characters of set (never the terminating zero).
bool inSet(UniChar u, const char* set) {
  return u != 0 && u < 0x80 && std::strchr(set, static_cast<char>(u));
}

// Read a decimal number at format[i]; -1 when there is none or it is absurdly long.
int number(const cf::Units& f, size_t& i) {
  if (i >= f.size() || !isDigit(f[i])) return -1;
  long value = 0;
  while (i < f.size() && isDigit(f[i])) {
    value = value * 10 + (f[i] - '0');
    if (value > 100000) return -1;
    ++i;
  }
  return static_cast<int>(value);
}

// Split the format into conversions; false when it is malformed.
bool parse(const cf::Units& f, std::vector<Directive>& directives) {
  size_t literalBegin = 0;
  size_t i = 0;
  int nextArgument = 1;
  while (i < f.size()) {
    if (f[i] != '%') {
      ++i;
      continue;
    }
    Directive directive;
    directive.literalBegin = literalBegin;
    directive.literalEnd = i;
    ++i;
    if (i >= f.size()) {  // a lone '%' at the end stays as text
      directive.literalEnd = i;
      literalBegin = i;
      directives.push_back(directive);
      break;
    }
    if (f[i] == '%') {
      directive.literalEnd = i;  // keep one '%' with the literal text
      literalBegin = ++i;
      directives.push_back(directive);
      continue;
    }
    // Position: digits followed by '$'.
    size_t save = i;
    int position = number(f, i);
    if (position >= 0 && i < f.size() && f[i] == '$') {
      if (position < 1 || position > kMaxArguments) return false;
      directive.argument = position;
      ++i;
    } else {
      i = save;
    }
    while (i < f.size() && inSet(f[i], "-+ #0'")) {
      if (f[i] != '\'') directive.flags += static_cast<char>(f[i]);
      ++i;
    }
    if (i < f.size() && f[i] == '*') return false;
    save = i;
    directive.width = number(f, i);
    if (directive.width < 0 && i != save) return false;
    if (i < f.size() && f[i] == '.') {
      ++i;
      if (i < f.size() && f[i] == '*') return false;
      directive.precision = number(f, i);
      if (directive.precision < 0) directive.precision = 0;
    }
    static const char* const kLengths[] = {"hh", "ll", "h", "l", "q", "z", "j", "t", "L"};
    for (const char* length : kLengths) {
      size_t n = std::strlen(length);
      if (i + n <= f.size() && f[i] == static_cast<UniChar>(length[0]) &&
          (n == 1 || f[i + 1] == static_cast<UniChar>(length[1]))) {
        directive.length = length;
        i += n;
        break;
      }
    }
    if (i >= f.size() || !inSet(f[i], "@dDiuUoOxXcCsSpfFeEgGaA")) return false;
    char conversion = static_cast<char>(f[i++]);
    if (conversion == 'D' || conversion == 'U' || conversion == 'O') {  // old spellings of %ld, %lu, %lo
      conversion = static_cast<char>(conversion + ('a' - 'A'));
      directive.length = "l";
    }
    // Text and pointer conversions take no flag but '-': "100% sure" is text that lost
    // its "%%", not a space-flagged %s that would read an argument nobody passed.
    if (std::strchr("@sScCp", conversion) && directive.flags.find_first_not_of('-') != std::string::npos)
      return false;
    // Sign flags mean nothing to unsigned conversions: "10% of" is text, not "% o".
    if (std::strchr("ouxX", conversion) && directive.flags.find_first_of(" +") != std::string::npos)
      return false;
    directive.conversion = conversion;
    if (directive.argument == 0) {
      if (nextArgument > kMaxArguments) return false;
      directive.argument = nextArgument++;
    }
    literalBegin = i;
    directives.push_back(directive);
  }
  Directive tail;
  tail.literalBegin = literalBegin;
  tail.literalEnd = f.size();
  directives.push_back(tail);
  return true;
}

// Read the arguments in position order, each as the type its conversions want.
bool readArguments(const std::vector<Directive>& directives, va_list arguments, std::vector<Value>& values) {
  std::vector<Kind> kinds(kMaxArguments + 1, Kind::None);
  int highest = 0;
  for (const Directive& directive : directives) {
    if (!directive.conversion || !directive.argument) continue;
    Kind kind = kindOf(directive);
    Kind& slot = kinds[static_cast<size_t>(directive.argument)];
    if (slot != Kind::None && slot != kind) return false;
    slot = kind;
    highest = std::max(highest, directive.argument);
  }
  values.assign(static_cast<size_t>(highest) + 1, Value{});
  for (int n = 1; n <= highest; ++n) {
    Value& v = values[static_cast<size_t>(n)];
    switch (kinds[static_cast<size_t>(n)]) {
      case Kind::Int:
        v.i = va_arg(arguments, int);
        break;
      case Kind::Long:
        v.i = va_arg(arguments, long);
        break;
      case Kind::LongLong:
        v.i = va_arg(arguments, long long);
        break;
      case Kind::Size:
        v.i = static_cast<long long>(va_arg(arguments, size_t));
        break;
      case Kind::IntMax:
        v.i = va_arg(arguments, intmax_t);
        break;
      case Kind::PtrDiff:
        v.i = va_arg(arguments, ptrdiff_t);
        break;
      case Kind::Double:
        v.d = va_arg(arguments, double);
        break;
      case Kind::LongDouble:
        v.ld = va_arg(arguments, long double);
        break;
      case Kind::Pointer:
      case Kind::None:
        v.p = va_arg(arguments, const void*);
        break;
    }
  }
  return true;
}

void appendAscii(cf::Units& out, const char* text, size_t length) {
  out.insert(out.end(), text, text + length);
}

// Width and precision for text conversions (%@, %s, %S), counted in UTF-16 units.
void appendPadded(cf::Units& out, cf::Units text, const Directive& directive) {
  if (directive.precision >= 0 && text.size() > static_cast<size_t>(directive.precision))
    text.resize(static_cast<size_t>(directive.precision));
  size_t pad = directive.width > 0 && text.size() < static_cast<size_t>(directive.width)
                   ? directive.width - text.size()
                   : 0;
  bool left = directive.flags.find('-') != std::string::npos;
  if (!left) out.insert(out.end(), pad, ' ');
  out.insert(out.end(), text.begin(), text.end());
  if (left) out.insert(out.end(), pad, ' ');
}

// 'CLocale()' - The "C" locale, made once: numbers are formatted the same whatever the
// process's locale (a decimal point, never a comma; no digit grouping).
locale_t CLocale() {
  static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

// Makes the "C" locale the calling thread's for the holder's lifetime.
class UseCLocale {
 public:
  UseCLocale() : previous_(CLocale() ? uselocale(CLocale()) : static_cast<locale_t>(nullptr)) {}
  ~UseCLocale() {
    if (previous_) uselocale(previous_);
  }
  UseCLocale(const UseCLocale&) = delete;
  UseCLocale& operator=(const UseCLocale&) = delete;

 private:
  locale_t previous_;
};

// Numbers through snprintf with a conversion rebuilt from checked parts, in the "C"
// locale: printf's flags and widths exactly, with no locale in the digits.
void appendNumber(cf::Units& out, const Directive& directive, const Value& value) {
  UseCLocale cLocale;
  std::string pattern = "%" + directive.flags;
  if (directive.width >= 0) pattern += std::to_string(directive.width);
  if (directive.precision >= 0) pattern += "." + std::to_string(directive.precision);
  const char c = directive.conversion;
  const bool floating = std::strchr("fFeEgGaA", c) != nullptr;
  const bool isSigned = c == 'd' || c == 'i';
  std::vector<char> buffer(64 + static_cast<size_t>(std::max(directive.width, 0)) +
                           static_cast<size_t>(std::max(directive.precision, 0)));
  int written = 0;
  if (floating) {
    if (directive.length == "L") {
      pattern += "L";
      pattern += c;
      written = std::snprintf(buffer.data(), buffer.size(), pattern.c_str(), value.ld);
    } else {
      pattern += c;
      written = std::snprintf(buffer.data(), buffer.size(), pattern.c_str(), value.d);
    }
  } else if (c == 'p') {
    pattern += 'p';
    written = std::snprintf(buffer.data(), buffer.size(), pattern.c_str(), value.p);
  } else {
    // Narrow to the argument's own size, then print as long long.
    long long i = value.i;
    if (directive.length == "hh") {
      if (isSigned)
        i = static_cast<signed char>(i);
      else
        i = static_cast<unsigned char>(i);
    } else if (directive.length == "h") {
      if (isSigned)
        i = static_cast<short>(i);
      else
        i = static_cast<unsigned short>(i);
    } else if (directive.length.empty()) {
      if (isSigned)
        i = static_cast<int>(i);
      else
        i = static_cast<unsigned int>(i);
    }
    pattern += "ll";
    pattern += c;
    written = isSigned ? std::snprintf(buffer.data(), buffer.size(), pattern.c_str(), i)
                       : std::snprintf(buffer.data(), buffer.size(), pattern.c_str(),
                                       static_cast<unsigned long long>(i));
  }
  if (written < 0) return;
  if (static_cast<size_t>(written) >= buffer.size()) {  // long double %f can be very long
    buffer.resize(static_cast<size_t>(written) + 1);
    if (floating && directive.length == "L")
      std::snprintf(buffer.data(), buffer.size(), pattern.c_str(), value.ld);
    else if (floating)
      std::snprintf(buffer.data(), buffer.size(), pattern.c_str(), value.d);
  }
  appendAscii(out, buffer.data(), static_cast<size_t>(written));
}

// A C string's text: UTF-8 when it is valid, else Mac Roman (which takes every byte).
cf::Units unitsOfCString(const char* text) {
  cf::Units units;
  if (!text) text = "(null)";
  size_t length = std::strlen(text);
  const auto* bytes = reinterpret_cast<const UInt8*>(text);
  if (!cf::encoding::decode(bytes, length, kCFStringEncodingUTF8, units)) {
    units.clear();
    cf::encoding::decode(bytes, length, kCFStringEncodingMacRoman, units);
  }
  return units;
}

cf::Units unitsOfObject(const void* object) {
  if (!object) return unitsOfCString("(null)");
  if (const cf::String* string = cf::asString(object)) return string->units();
  std::string text = static_cast<const cf::Object*>(object)->describe();
  return unitsOfCString(text.c_str());
}

void render(const cf::Units& f, const Directive& directive, const std::vector<Value>& values,
            cf::Units& out) {
  out.insert(out.end(), f.begin() + static_cast<std::ptrdiff_t>(directive.literalBegin),
             f.begin() + static_cast<std::ptrdiff_t>(directive.literalEnd));
  if (!directive.conversion) return;
  const Value& value = values[static_cast<size_t>(directive.argument)];
  switch (directive.conversion) {
    case '@':
      appendPadded(out, unitsOfObject(value.p), directive);
      break;
    case 's':
      appendPadded(out, unitsOfCString(static_cast<const char*>(value.p)), directive);
      break;
    case 'S': {
      const auto* chars = static_cast<const UniChar*>(value.p);
      cf::Units units;
      if (chars) {
        while (*chars) units.push_back(*chars++);
      } else {
        units = unitsOfCString(nullptr);
      }
      appendPadded(out, std::move(units), directive);
      break;
    }
    case 'c': {
      char byte = static_cast<char>(value.i);
      cf::Units units;
      cf::encoding::decode(reinterpret_cast<const UInt8*>(&byte), 1, kCFStringEncodingMacRoman, units);
      appendPadded(out, std::move(units), directive);
      break;
    }
    case 'C':
      appendPadded(out, cf::Units{static_cast<UniChar>(value.i)}, directive);
      break;
    default:
      appendNumber(out, directive, value);
      break;
  }
}

// The formatted text appended to out; false when the format is malformed.
bool format(const cf::String* formatString, va_list arguments, cf::Units& out) {
  const cf::Units& f = formatString->units();
  std::vector<Directive> directives;
  if (!parse(f, directives)) return false;
  std::vector<Value> values;
  if (!readArguments(directives, arguments, values)) return false;
  for (const Directive& directive : directives) render(f, directive, values, out);
  return true;
}

}  // namespace

// 'CFStringCreateWithFormatAndArguments()' - New string from format and arguments; null
// for a malformed format or when memory runs out.
CFStringRef CFStringCreateWithFormatAndArguments(CFAllocatorRef alloc, CFTypeRef formatOptions,
                                                 CFStringRef format, va_list arguments) {
  (void)formatOptions;
  const cf::String* formatString = cf::asString(format);
  if (!formatString) return nullptr;
  return cf::guarded(CFStringRef{nullptr}, [&]() -> CFStringRef {
    cf::Units units;
    va_list copy;
    va_copy(copy, arguments);
    bool ok = ::format(formatString, copy, units);
    va_end(copy);
    return ok ? cf::createString(alloc, std::move(units)) : nullptr;
  });
}

// 'CFStringCreateWithFormat()' - New string from format and the arguments that follow.
CFStringRef CFStringCreateWithFormat(CFAllocatorRef alloc, CFTypeRef formatOptions, CFStringRef format, ...) {
  va_list arguments;
  va_start(arguments, format);
  CFStringRef result = CFStringCreateWithFormatAndArguments(alloc, formatOptions, format, arguments);
  va_end(arguments);
  return result;
}

// 'CFStringAppendFormat()' - Append the formatted text; nothing for a malformed format or
// when the capacity limit would be passed.
void CFStringAppendFormat(CFMutableStringRef theString, CFTypeRef formatOptions, CFStringRef format, ...) {
  (void)formatOptions;
  cf::String* target = cf::asMutableString(theString);
  const cf::String* formatString = cf::asString(format);
  if (!target || !formatString) return;
  va_list arguments;
  va_start(arguments, format);
  cf::guarded([&] {
    cf::Units units;
    if (::format(formatString, arguments, units) && target->fits(target->units().size() + units.size()))
      target->units().insert(target->units().end(), units.begin(), units.end());
  });
  va_end(arguments);
}
