// FixturePPDTest.cpp - our PPDs of the maker's line are valid PPD files (cupstestppd),
// except the one that leaves out the required LanguageEncoding on purpose. The filter they
// name is checked too: cupstestppd looks for it under a root that holds the built one.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

TEST(FixturePPDs, PassCupstestppd) {
  if (!std::filesystem::exists("/usr/bin/cupstestppd")) GTEST_SKIP() << "cupstestppd is not installed";
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("fixture-ppd-root." + std::to_string(getpid()));
  const fs::path filters = root / fs::path(TEST_CUPS_SERVERBIN).relative_path() / "filter";
  fs::create_directories(filters);
  fs::create_symlink(TEST_FILTER_PATH, filters / fs::path(TEST_FILTER_PATH).filename());
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(TEST_FIXTURES_DIR) + "/ppd")) {
    if (entry.path().extension() != ".ppd") continue;
    std::string name = entry.path().filename().string();
    std::string command =
        "/usr/bin/cupstestppd -q -R '" + root.string() + "' '" + entry.path().string() + "' >/dev/null 2>&1";
    int status = std::system(command.c_str());
    bool passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    EXPECT_EQ(passed, name != "KorvaneNoEncoding.ppd") << name;
    ++checked;
  }
  EXPECT_GE(checked, 2);
  fs::remove_all(root);
}

}  // namespace
