// ExportsTest.cpp - each of the maker's bundles exports its own factory function and no
// other symbol of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ExportedSymbols(const std::string& executable) {
  std::string command = "nm -D --defined-only '" + executable + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {"<nm did not run>"};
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
  return ours;
}

TEST(BundleExports, OnlyTheFactoryFunction) {
  static const struct {
    const char* executable;
    const char* factory;
  } kBundles[] = {
      {"JobRouting.plugin/Contents/Linux/JobRouting.so", "JobRoutingPluginFactory"},
      {"KorvaneFeatures.plugin/Contents/Linux/KorvaneFeatures.so", "KorvaneFeaturesPluginFactory"},
  };
  for (const auto& bundle : kBundles)
    EXPECT_EQ(ExportedSymbols(std::string(TEST_PLUGIN_DIR) + "/" + bundle.executable),
              std::vector<std::string>{bundle.factory})
        << bundle.executable;
}

}  // namespace
