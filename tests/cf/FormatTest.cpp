// FormatTest.cpp - CFStringCreateWithFormat: conversions, positions and bad formats.
#include <cfref/CFRef.h>

#include <climits>
#include <string>

#include "LiveObjectTest.h"

namespace {

using cf::CFRef;
using Str = CFRef<CFStringRef>;

class FormatTest : public LiveObjectTest {};

template <typename... Args>
std::string format(const char* pattern, Args... args) {
  auto f = StringOf(pattern);
  auto s = Str::adopt(CFStringCreateWithFormat(nullptr, nullptr, f.get(), args...));
  return TextOf(s.get());
}

TEST_F(FormatTest, Conversions) {
  EXPECT_EQ(format("PIN(%@, %@-%@):", CFSTR("####"), CFSTR("1"), CFSTR("6")), "PIN(####, 1-6):");
  EXPECT_EQ(format("%d|%i|%5d|%-4d|%04d", -3, 7, 42, 1, 9), "-3|7|   42|1   |0009");
  EXPECT_EQ(format("%ld %lu", LONG_MIN, ULONG_MAX),
            std::to_string(LONG_MIN) + " " + std::to_string(ULONG_MAX));
  EXPECT_EQ(format("<%X>", 0x2C), "<2C>");
  EXPECT_EQ(format("%x %#x %lX", 255u, 255u, 0xABCDEFL), "ff 0xff ABCDEF");
  EXPECT_EQ(format("%hd %hhu", 70000, 300), "4464 44");
  EXPECT_EQ(format("%s and %s", "caf\xC3\xA9", "plain"), "caf\xC3\xA9 and plain");
  EXPECT_EQ(format("%.2s|%5s|%-5s|", "abcdef", "ab", "ab"), "ab|   ab|ab   |");
  EXPECT_EQ(format("100%% sure"), "100% sure");
  EXPECT_EQ(format("%c%c", 'o', 'k'), "ok");
  EXPECT_EQ(format("%C", 0x20AC), "\xE2\x82\xAC");
  EXPECT_EQ(format("%.3f %g", 3.14159, 0.5), "3.142 0.5");
  EXPECT_EQ(format("%lld %zu", -5LL, size_t{6}), "-5 6");
  EXPECT_EQ(format("no conversions"), "no conversions");
  EXPECT_EQ(format(""), "");
  EXPECT_EQ(format("ends with %"), "ends with %");
}

TEST_F(FormatTest, ObjectsUseTheirDescription) {
  int n = 12;
  auto number = CFRef<CFNumberRef>::adopt(CFNumberCreate(nullptr, kCFNumberIntType, &n));
  EXPECT_EQ(format("[%@] [%@] [%@]", number.get(), kCFBooleanTrue, static_cast<CFTypeRef>(nullptr)),
            "[12] [true] [(null)]");
  EXPECT_EQ(format("%s", static_cast<const char*>(nullptr)), "(null)");
  EXPECT_EQ(format("[%6@]", CFSTR("ab")), "[    ab]");
}

TEST_F(FormatTest, PositionalArguments) {
  // Arguments in the order lowest, highest, count; a translation places them.
  EXPECT_EQ(format("PIN(%3$@, %1$@-%2$@):", CFSTR("1"), CFSTR("6"), CFSTR("####")), "PIN(####, 1-6):");
  EXPECT_EQ(format("%2$d %1$s %2$d", "x", 5), "5 x 5");
  EXPECT_EQ(format("%2$@ only", CFSTR("skipped"), CFSTR("used")), "used only");
  EXPECT_EQ(format("%1$d-%d", 1, 2), "1-1") << "a sequential conversion after %1$ takes the first argument";
}

TEST_F(FormatTest, MalformedFormatsGiveNullAndReadNothing) {
  const char* bad[] = {"%n", "%q", "%*d", "%.*d",      "%0$d", "%65$d", "%1$d %1$s",
                       "%l", "%y", "%2$", "100% sure", "%#@",  "%0s"};
  for (const char* pattern : bad) {
    auto f = StringOf(pattern);
    EXPECT_EQ(CFStringCreateWithFormat(nullptr, nullptr, f.get(), 1, 2, 3), nullptr) << pattern;
  }
  EXPECT_EQ(CFStringCreateWithFormat(nullptr, nullptr, nullptr, 1), nullptr);
  // A zero unit or a non-ASCII unit is no conversion character or flag.
  const UniChar withZero[] = {'%', 0, 'd'};
  const UniChar wide[] = {'%', 0x164, 'd'};  // low byte is 'd'
  for (auto* units : {withZero, wide}) {
    auto f = Str::adopt(CFStringCreateWithCharacters(nullptr, units, 3));
    EXPECT_EQ(CFStringCreateWithFormat(nullptr, nullptr, f.get(), 1), nullptr);
  }
}

TEST_F(FormatTest, NonAsciiFormatTextIsKept) {
  EXPECT_EQ(format("\xE6\x9A\x97\xE8\xA8\xBC(%3$@, %1$@-%2$@):", CFSTR("1"), CFSTR("6"), CFSTR("##")),
            "\xE6\x9A\x97\xE8\xA8\xBC(##, 1-6):");
}

}  // namespace
