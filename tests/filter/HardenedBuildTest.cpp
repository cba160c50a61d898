// HardenedBuildTest.cpp - the filter reads untrusted documents and options, so it is built
// hardened: a position-independent executable, full RELRO (read-only after relocation, every
// symbol bound at start), the stack protector and glibc's checked functions. readelf reads
// the built program as a reviewer would.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

// 'Readelf()' - readelf's output for flags on the built filter.
std::string Readelf(const std::string& flags) {
  std::string command = "readelf " + flags + " '" + std::string(TEST_FILTER_PATH) + "' 2>&1";
  std::string output;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    std::array<char, 4096> buffer;
    size_t got;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), got);
    pclose(pipe);
  }
  return output;
}

TEST(HardenedBuild, FilterIsPIEWithFullRELROStackProtectorAndFortify) {
#if !TEST_FILTER_HARDENED
  GTEST_SKIP() << "a sanitizer or fuzz build leaves the hardening out (the sanitizers check more)";
#endif
  EXPECT_NE(Readelf("-h").find("DYN (Position-Independent Executable file)"), std::string::npos)
      << Readelf("-h");
  EXPECT_NE(Readelf("-l").find("GNU_RELRO"), std::string::npos);
  const std::string dynamic = Readelf("-d");
  EXPECT_NE(dynamic.find("BIND_NOW"), std::string::npos) << dynamic;
  EXPECT_NE(dynamic.find("PIE"), std::string::npos) << dynamic;
  const std::string symbols = Readelf("--dyn-syms -W");
  EXPECT_NE(symbols.find("__stack_chk_fail"), std::string::npos) << "no stack protector";
  EXPECT_NE(symbols.find("_chk@"), std::string::npos) << "no checked (fortified) function";
}

}  // namespace
