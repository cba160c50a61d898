// FormatTest.cpp - CFStringCreateWithFormat: conversions, positions and bad formats.
#include <cfref/CFRef.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <string>

#include "LiveObjectTest.h"

namespace {

using cf::CFRef;
using Str = CFRef<CFStringRef>;

// Checks CFStringCreateWithFormat by formatting a pattern with arguments and comparing the result
// as UTF-8 text. Accepted patterns go through one template helper that owns the temporary strings.
// Refused patterns call the CF function directly, because there the null result is what matters.
// One test switches the whole process to a locale with a decimal comma and relies on a scoped
// object to put "C" back.
class FormatTest : public LiveObjectTest {};

// The arguments go on through a C variable argument list, so they must match the pattern exactly:
// "%ld" needs a long and "%zu" a size_t. Both strings are owned by CFRefs and are released on
// return.
template <typename... Args>
std::string format(const char* pattern, Args... args) {
  auto f = StringOf(pattern);
  auto s = Str::adopt(CFStringCreateWithFormat(nullptr, nullptr, f.get(), args...));
  return TextOf(s.get());
}

// A process locale whose decimal separator is a comma (fr_FR, compiled into a private
// folder with localedef); restores "C" when it goes. ok() is false when it cannot be made.
class CommaLocale {
 public:
  // Builds the locale and then activates it. The process id in the folder name keeps test
  // processes running at the same time apart. An early return leaves ok_ false.
  CommaLocale() {
    folder_ = (std::filesystem::temp_directory_path() / ("cf-locale-" + std::to_string(getpid()))).string();
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    std::string command = "localedef -i fr_FR -f UTF-8 '" + folder_ + "/fr_FR.utf8' >/dev/null 2>&1";
    // std::system returns a wait status, not an exit code, so it has to be decoded. A shell that
    // cannot find localedef exits with 127 and so ends up as not ok.
    int status = std::system(command.c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) return;  // 1: warnings only
    // Must come before setlocale, which looks in LOCPATH for the compiled locale.
    setenv("LOCPATH", folder_.c_str(), 1);
    ok_ = std::setlocale(LC_ALL, "fr_FR.UTF-8") != nullptr;
  }
  // Also runs when the constructor gave up early or the test is skipped, so each step has to work
  // with nothing set up. The error_code overload keeps remove_all from throwing out of a
  // destructor.
  ~CommaLocale() {
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  bool ok() const { return ok_; }

 private:
  std::string folder_;
  bool ok_ = false;
};

TEST_F(FormatTest, NumbersIgnoreTheProcessLocale) {
  CommaLocale french;
  if (!french.ok()) GTEST_SKIP() << "no fr_FR locale can be made here";
  char probe[16];
  // Proves that the C library really prints a comma now. Without this check the expectations below
  // could pass under a locale that changes nothing.
  std::snprintf(probe, sizeof probe, "%.2f", 3.14);
  ASSERT_EQ(std::string(probe), "3,14") << "the locale is in force";
  // The results keep the point, and "%'d" adds no grouping. 2.25 is an exact tie in binary and
  // rounds to the even digit, giving "2.2", padded to five columns.
  EXPECT_EQ(format("%f|%.2f|%g|%e|%'d|%5.1f", 3.14, 3.14, 0.5, 31.4, 1234567, 2.25),
            "3.140000|3.14|0.5|3.140000e+01|1234567|  2.2");
  // A number's description must ignore the locale as well. It shows 17 significant digits, enough
  // to tell any two doubles apart.
  double pi = 3.14;
  auto number = CFRef<CFNumberRef>::adopt(CFNumberCreate(nullptr, kCFNumberDoubleType, &pi));
  auto description = Str::adopt(CFCopyDescription(number.get()));
  EXPECT_NE(TextOf(description.get()).find("3.1400000000000001"), std::string::npos)
      << TextOf(description.get());
}

TEST_F(FormatTest, Conversions) {
  EXPECT_EQ(format("PIN(%@, %@-%@):", CFSTR("####"), CFSTR("1"), CFSTR("6")), "PIN(####, 1-6):");
  EXPECT_EQ(format("%d|%i|%5d|%-4d|%04d", -3, 7, 42, 1, 9), "-3|7|   42|1   |0009");
  EXPECT_EQ(format("%ld %lu", LONG_MIN, ULONG_MAX),
            std::to_string(LONG_MIN) + " " + std::to_string(ULONG_MAX));
  EXPECT_EQ(format("<%X>", 0x2C), "<2C>");
  EXPECT_EQ(format("%x %#x %lX", 255u, 255u, 0xABCDEFL), "ff 0xff ABCDEF");
  // The length modifiers cut the value down: 70000 - 65536 = 4464 for a short and 300 - 256 = 44
  // for an unsigned char.
  EXPECT_EQ(format("%hd %hhu", 70000, 300), "4464 44");
  EXPECT_EQ(format("%s and %s", "caf\xC3\xA9", "plain"), "caf\xC3\xA9 and plain");
  EXPECT_EQ(format("%.2s|%5s|%-5s|", "abcdef", "ab", "ab"), "ab|   ab|ab   |");
  EXPECT_EQ(format("100%% sure"), "100% sure");
  EXPECT_EQ(format("%c%c", 'o', 'k'), "ok");
  // "%C" takes a UTF-16 unit, here the euro sign, which becomes three bytes in UTF-8.
  EXPECT_EQ(format("%C", 0x20AC), "\xE2\x82\xAC");
  EXPECT_EQ(format("%.3f %g", 3.14159, 0.5), "3.142 0.5");
  EXPECT_EQ(format("%lld %zu", -5LL, size_t{6}), "-5 6");
  EXPECT_EQ(format("no conversions"), "no conversions");
  EXPECT_EQ(format(""), "");
  // A percent sign at the very end is kept as text, unlike "100% sure", which is refused as
  // malformed.
  EXPECT_EQ(format("ends with %"), "ends with %");
}

TEST_F(FormatTest, ObjectsUseTheirDescription) {
  int n = 12;
  auto number = CFRef<CFNumberRef>::adopt(CFNumberCreate(nullptr, kCFNumberIntType, &n));
  EXPECT_EQ(format("[%@] [%@] [%@]", number.get(), kCFBooleanTrue, static_cast<CFTypeRef>(nullptr)),
            "[12] [true] [(null)]");
  EXPECT_EQ(format("%s", static_cast<const char*>(nullptr)), "(null)");
  // Width applies to objects too: "ab" is padded with four spaces to reach six.
  EXPECT_EQ(format("[%6@]", CFSTR("ab")), "[    ab]");
}

TEST_F(FormatTest, PositionalArguments) {
  // Arguments in the order lowest, highest, count; a translation places them.
  EXPECT_EQ(format("PIN(%3$@, %1$@-%2$@):", CFSTR("1"), CFSTR("6"), CFSTR("####")), "PIN(####, 1-6):");
  EXPECT_EQ(format("%2$d %1$s %2$d", "x", 5), "5 x 5");
  // A variable argument list can only be walked from the front, so the first argument has to be
  // stepped over although no conversion names it.
  EXPECT_EQ(format("%2$@ only", CFSTR("skipped"), CFSTR("used")), "used only");
  EXPECT_EQ(format("%1$d-%d", 1, 2), "1-1") << "a sequential conversion after %1$ takes the first argument";
}

TEST_F(FormatTest, MalformedFormatsGiveNullAndReadNothing) {
  // Among these, positions below 1 or as high as 65 are refused, "%l" and "%2$" stop before a
  // conversion, and "%1$d %1$s" wants one argument as both an integer and a pointer.
  const char* bad[] = {"%n", "%q", "%*d", "%.*d",      "%0$d", "%65$d", "%1$d %1$s",
                       "%l", "%y", "%2$", "100% sure", "%#@",  "%0s"};
  for (const char* pattern : bad) {
    auto f = StringOf(pattern);
    // The arguments are plain integers, so a formatter that went ahead and read one as a string or
    // object would follow a bad pointer.
    EXPECT_EQ(CFStringCreateWithFormat(nullptr, nullptr, f.get(), 1, 2, 3), nullptr) << pattern;
  }
  EXPECT_EQ(CFStringCreateWithFormat(nullptr, nullptr, nullptr, 1), nullptr);
  // A zero unit or a non-ASCII unit is no conversion character or flag.
  const UniChar withZero[] = {'%', 0, 'd'};
  const UniChar wide[] = {'%', 0x164, 'd'};  // low byte is 'd'
  for (auto* units : {withZero, wide}) {
    // The explicit length of 3 keeps the zero unit inside the string; a C string would end there.
    auto f = Str::adopt(CFStringCreateWithCharacters(nullptr, units, 3));
    EXPECT_EQ(CFStringCreateWithFormat(nullptr, nullptr, f.get(), 1), nullptr);
  }
}

TEST_F(FormatTest, NonAsciiFormatTextIsKept) {
  EXPECT_EQ(format("\xE6\x9A\x97\xE8\xA8\xBC(%3$@, %1$@-%2$@):", CFSTR("1"), CFSTR("6"), CFSTR("##")),
            "\xE6\x9A\x97\xE8\xA8\xBC(##, 1-6):");
}

}  // namespace
