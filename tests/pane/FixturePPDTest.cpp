// FixturePPDTest.cpp - our PPDs of the maker's line are valid PPD files (cupstestppd),
// except the one that leaves out the required LanguageEncoding on purpose.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

TEST(FixturePPDs, PassCupstestppd) {
  if (!std::filesystem::exists("/usr/bin/cupstestppd")) GTEST_SKIP() << "cupstestppd is not installed";
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(TEST_FIXTURES_DIR) + "/ppd")) {
    if (entry.path().extension() != ".ppd") continue;
    std::string name = entry.path().filename().string();
    std::string command = "/usr/bin/cupstestppd -q '" + entry.path().string() + "' >/dev/null 2>&1";
    int status = std::system(command.c_str());
    bool passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    EXPECT_EQ(passed, name != "KorvaneNoEncoding.ppd") << name;
    ++checked;
  }
  EXPECT_GE(checked, 2);
}

}  // namespace
