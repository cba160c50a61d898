// ExportsTest.cpp - the bundle's executable exports JobRoutingPluginFactory and no other
// symbol of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

TEST(BundleExports, OnlyTheFactoryFunction) {
  std::string executable = std::string(TEST_BUNDLE_DIR) + "/Contents/Linux/JobRouting.so";
  std::string command = "nm -D --defined-only '" + executable + "'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_TRUE(pipe);
  std::vector<std::string> ours;
  char line[512];
  while (fgets(line, sizeof line, pipe)) {
    std::string text(line);
    size_t space = text.rfind(' ');
    std::string name = text.substr(space + 1, text.find_last_not_of("\n") - space);
    char kind = text.size() > 17 ? text[17] : '?';
    // Code and data symbols; the linker's own markers and sanitizer runtime hooks aside.
    if ((kind == 'T' || kind == 'D' || kind == 'B' || kind == 'R' || kind == 'W' || kind == 'V') &&
        name.rfind("__", 0) != 0 && name != "_init" && name != "_fini" && name.rfind("_edata", 0) != 0 &&
        name != "_end")
      ours.push_back(name);
  }
  EXPECT_EQ(pclose(pipe), 0);
  EXPECT_EQ(ours, std::vector<std::string>{"JobRoutingPluginFactory"});
}

}  // namespace
