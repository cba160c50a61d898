// HoldingQueueTest.cpp - a queue holds jobs only when its PPD's filter lines name the
// maker's filter.
#include <HoldingQueue.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

// 'RunsFilter()' - RunsRoutingFilter on a small PPD with lines added.
bool RunsFilter(const std::string& lines) {
  // mkstemp fills in the X's, so path then names the real file for ppdOpenFile and unlink.
  char path[] = "/tmp/holdingqueue.XXXXXX";
  int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  // The header lines make even an empty addition a readable PPD, so a false result comes from the
  // filter lines and not from a failed open.
  const std::string text =
      "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*LanguageEncoding: ISOLatin1\n" + lines;
  EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);
  ppd_file_t* ppd = ppdOpenFile(path);
  EXPECT_NE(ppd, nullptr);
  // The answer is taken before ppdClose frees the record it is read from.
  bool runs = routing::RunsRoutingFilter(ppd);
  ppdClose(ppd);
  unlink(path);
  return runs;
}

// The program name must match as a whole, with or without a folder before it: korvane-pjl-old and
// xkorvane-pjl do not count. Nor does the name inside a MIME type, as in the pstops line, and one
// matching line among several is enough.
TEST(HoldingQueue, OnlyAFilterLineNamingTheMakersFilterHolds) {
  const struct {
    const char* lines;
    bool holds;
  } cases[] = {
      {"*cupsFilter2: \"application/vnd.cups-postscript application/vnd.korvane-pjl 0 korvane-pjl\"\n", true},
      {"*cupsFilter: \"application/vnd.cups-postscript 0 korvane-pjl\"\n", true},
      {"*cupsFilter: \"application/vnd.cups-postscript 0 /usr/lib/cups/filter/korvane-pjl\"\n", true},
      {"*cupsFilter2: \"application/pdf application/pdf 0 -\"\n"
       "*cupsFilter2: \"application/vnd.cups-postscript application/vnd.korvane-pjl 0 korvane-pjl\"\n",
       true},
      {"", false},
      {"*cupsFilter: \"application/vnd.cups-postscript 0 korvane-pjl-old\"\n", false},
      {"*cupsFilter: \"application/vnd.cups-postscript 0 xkorvane-pjl\"\n", false},
      {"*cupsFilter2: \"application/vnd.korvane-pjl application/vnd.cups-postscript 0 pstops\"\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    EXPECT_EQ(RunsFilter(c.lines), c.holds);
  }
  // A queue without a PPD, passed as null, holds nothing.
  EXPECT_FALSE(routing::RunsRoutingFilter(nullptr));
}

}  // namespace
