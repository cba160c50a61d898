// PageCounterTest.cpp - the pages of the PostScript as the filter counts them for CUPS:
// the "%%Page:" comments at the start of a line, however the copy's reads cut them.
#include <PageCounter.h>
#include <gtest/gtest.h>

namespace {

TEST(PageCounter, CountsPageCommentsAtTheStartOfALine) {
  const struct {
    const char* text;
    size_t pages;
  } cases[] = {
      {"", 0},
      {"%!PS\n%%Pages: 2\n%%Page: 1 1\nshowpage\n%%Page: 2 2\nshowpage\n%%EOF\n", 2},
      {"%%Page: 1 1\n", 1},
      {"%!PS\r%%Page: 1 1\r\n%%Page: 2 2", 2},
      {"(%%Page: in a string) show\n", 0},
      {"%%PageSize: A4\n%%PageOrder: Ascend\n%%Page 1\n", 0},
      {"\n%%Pag", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
    kvfilter::PageCounter whole;
    whole.feed(c.text);
    EXPECT_EQ(whole.pages(), c.pages);
    // The same count wherever one read ends and the next begins.
    const std::string text = c.text;
    for (size_t cut = 0; cut <= text.size(); ++cut) {
      kvfilter::PageCounter split;
      split.feed(std::string_view(text).substr(0, cut));
      split.feed(std::string_view(text).substr(cut));
      EXPECT_EQ(split.pages(), c.pages) << "cut at " << cut;
    }
  }
}

}  // namespace
