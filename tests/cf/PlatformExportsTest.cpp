// PlatformExportsTest.cpp - the platform library exports the C API that its headers
// declare (the frameworks' calls and the host services) and nothing of its C++ inside.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// Every identifier that a header under platform/include spells.
std::set<std::string> HeaderIdentifiers() {
  std::set<std::string> names;
  auto starts = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; };
  auto continues = [&](char c) { return starts(c) || std::isdigit(static_cast<unsigned char>(c)); };
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(std::string(TEST_SOURCE_DIR) + "/platform/include")) {
    if (entry.path().extension() != ".h") continue;
    std::ifstream in(entry.path());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (size_t i = 0; i < text.size();) {
      if (!starts(text[i])) {
        ++i;
        continue;
      }
      size_t end = i;
      while (end < text.size() && continues(text[end])) ++end;
      names.insert(text.substr(i, end - i));
      i = end;
    }
  }
  return names;
}

// The library's own defined dynamic symbols: code and data, the linker's markers and
// sanitizer hooks aside.
std::vector<std::string> DefinedExports(const std::string& library) {
  std::vector<std::string> names;
  FILE* pipe = popen(("nm -D --defined-only '" + library + "'").c_str(), "r");
  if (!pipe) return names;
  char line[4096];
  while (fgets(line, sizeof line, pipe)) {
    std::string text(line);
    text.erase(text.find_last_not_of("\n") + 1);
    size_t space = text.rfind(' ');
    if (space == std::string::npos || space < 2) continue;
    std::string name = text.substr(space + 1);
    char kind = text[space - 1];
    if (std::string("TDBRWVui").find(kind) == std::string::npos) continue;
    if (name.rfind("__", 0) == 0 || name == "_init" || name == "_fini" || name == "_edata" || name == "_end")
      continue;
    names.push_back(name);
  }
  EXPECT_EQ(pclose(pipe), 0);
  return names;
}

TEST(PlatformExports, OnlyTheCAPIOfTheHeaders) {
  std::vector<std::string> exports = DefinedExports(TEST_PLATFORM_LIBRARY);
  ASSERT_GT(exports.size(), 100u) << "nm read nothing from " << TEST_PLATFORM_LIBRARY;
  std::set<std::string> declared = HeaderIdentifiers();
  for (const std::string& name : exports) {
    EXPECT_NE(name.rfind("_Z", 0), 0u) << "a C++ symbol leaves the library: " << name;
    EXPECT_TRUE(declared.count(name)) << "exported but declared in no public header: " << name;
  }
}

}  // namespace
