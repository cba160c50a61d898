// FileBytesTest.cpp - whole files into memory: sizes that fstat knows, files that report
// no size (/proc), empty files, and what cannot be read.
#include <FileBytes.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace {

class FileBytesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char path[] = "/tmp/filebytes.XXXXXX";
    ASSERT_NE(mkdtemp(path), nullptr);
    folder_ = path;
  }
  void TearDown() override {
    std::string command = "rm -rf '" + folder_ + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  std::string write(const std::string& name, const std::string& bytes) {
    std::string path = folder_ + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string folder_;
};

TEST_F(FileBytesTest, ReadsTheWholeFile) {
  std::string big(300000, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 251);
  for (const std::string& content : {std::string(), std::string("x"), std::string("a\0b\n", 4), big}) {
    std::vector<std::uint8_t> bytes = {1, 2, 3};
    ASSERT_EQ(cf::readFileBytes(write("f", content), &bytes), cf::FileRead::Read);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content) << content.size();
  }
}

TEST_F(FileBytesTest, AFileWithoutASizeIsReadToItsEnd) {
  // /proc files report a size of 0 and hold more than one read's worth here.
  std::vector<std::uint8_t> bytes;
  ASSERT_EQ(cf::readFileBytes("/proc/self/maps", &bytes), cf::FileRead::Read);
  std::string text(bytes.begin(), bytes.end());
  EXPECT_GT(text.size(), 4096u);
  EXPECT_EQ(text.back(), '\n');
  EXPECT_NE(text.find("[stack]"), std::string::npos);
}

TEST_F(FileBytesTest, WhatCannotBeReadSaysWhy) {
  std::vector<std::uint8_t> bytes = {1};
  EXPECT_EQ(cf::readFileBytes(folder_ + "/missing", &bytes), cf::FileRead::NotOpened);
  EXPECT_TRUE(bytes.empty());
  bytes = {1};
  EXPECT_EQ(cf::readFileBytes(folder_, &bytes), cf::FileRead::Failed);
  EXPECT_TRUE(bytes.empty());
}

}  // namespace
