// DocumentCopyTest.cpp - the document streamed through the filter's fixed buffer: bytes
// unchanged, except each UEL, wherever it falls against the buffer's edge.
#include <DocumentCopy.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

namespace {

using kvfilter::kCopyBufferBytes;

const std::string kUEL = "\x1b%-12345X";

// 'Copied()' - What CopyDocument makes of input, read from a file (full-size reads).
std::string Copied(const std::string& input, size_t* removed = nullptr) {
  std::FILE* in = std::tmpfile();
  std::FILE* out = std::tmpfile();
  std::fwrite(input.data(), 1, input.size(), in);
  std::fflush(in);
  lseek(fileno(in), 0, SEEK_SET);
  size_t removedUELs = 0;
  std::string error;
  EXPECT_TRUE(kvfilter::CopyDocument(fileno(in), fileno(out), removedUELs, error)) << error;
  if (removed) *removed = removedUELs;
  std::string result(static_cast<size_t>(lseek(fileno(out), 0, SEEK_END)), '\0');
  EXPECT_EQ(pread(fileno(out), result.data(), result.size(), 0), static_cast<ssize_t>(result.size()));
  std::fclose(in);
  std::fclose(out);
  return result;
}

struct CopyCase {
  const char* what;
  std::string input;
  std::string expected;
  size_t removed;
};

void PrintTo(const CopyCase& c, std::ostream* os) {
  *os << c.what;
}

TEST(DocumentCopy, LeavesOutEveryUELAndNothingElse) {
  const std::string esc = "\x1b";
  const CopyCase cases[] = {
      {"empty", "", "", 0},
      {"no UEL", "%!PS\n(\x1b) show\n", "%!PS\n(\x1b) show\n", 0},
      {"at the start", kUEL + "@PJL\r\n%!PS\n", "@PJL\r\n%!PS\n", 1},
      {"in the middle and at the end", "%!PS\n" + kUEL + "@PJL SET HOLD=OFF\r\nshowpage\n" + kUEL,
       "%!PS\n@PJL SET HOLD=OFF\r\nshowpage\n", 2},
      {"two in a row, lower-case x", kUEL + esc + "%-12345x" + "!", "!", 2},
      {"not quite a UEL", esc + "%-12345Y" + esc + "%-1234X", esc + "%-12345Y" + esc + "%-1234X", 0},
      {"the start of one at the very end", "%!PS\n" + esc + "%-123", "%!PS\n" + esc + "%-123", 0},
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c));
    size_t removed = 0;
    EXPECT_EQ(Copied(c.input, &removed), c.expected);
    EXPECT_EQ(removed, c.removed);
  }
}

using kvfilter::HasUEL;

// A UEL that a removal would rebuild from the bytes around it is removed too, however
// deep the nesting: the copy never holds one.
TEST(DocumentCopy, NestedAndOverlappingUELsCannotBeRebuilt) {
  const std::string esc = "\x1b";
  const CopyCase cases[] = {
      {"one inside another", esc + "%-1" + kUEL + "2345X@PJL SET HOLD=OFF\r\n", "@PJL SET HOLD=OFF\r\n", 2},
      {"inside, lower-case x outside", "a" + esc + "%-1234" + kUEL + "5x" + "b", "ab", 2},
      {"three deep", esc + "%-" + esc + "%-1" + kUEL + "2345X" + "12345X!", "!", 3},
      {"split right after the ESC", esc + kUEL + "%-12345X", "", 2},
      {"two inside one", esc + "%-12" + kUEL + kUEL + "345X", "", 3},
      {"side by side inside one", esc + "%-1" + esc + "%-1" + kUEL + "2345X" + "2345X", "", 3},
      {"a beginning that is not completed is kept", esc + "%-1" + kUEL + "2345Y", esc + "%-12345Y", 1},
      {"an ESC before a removed UEL stays an ESC", esc + kUEL + "A", esc + "A", 1},
      {"a completion with no beginning left", kUEL + "2345X", "2345X", 1},
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c));
    size_t removed = 0;
    std::string copy = Copied(c.input, &removed);
    EXPECT_EQ(copy, c.expected);
    EXPECT_EQ(removed, c.removed);
    EXPECT_FALSE(HasUEL(copy));
  }
}

// The nested cases give the same copy wherever the buffer's edge cuts them.
TEST(DocumentCopy, NestedUELsAcrossTheBufferEdge) {
  const std::string esc = "\x1b";
  const std::string nested = esc + "%-" + esc + "%-1" + kUEL + "2345X" + "12345X@PJL";
  for (size_t before = 0; before <= nested.size(); ++before) {
    SCOPED_TRACE("bytes of the pattern in the first read: " + std::to_string(before));
    std::string head(kCopyBufferBytes - before, 'a');
    size_t removed = 0;
    EXPECT_EQ(Copied(head + nested + "b", &removed), head + "@PJLb");
    EXPECT_EQ(removed, 3u);
  }
}

// Beginnings nested deeper than the copy keeps (kMaxNestedUELs): the oldest lose their
// ESC, so that nothing they hold can start a UEL, and the copy still holds none.
TEST(DocumentCopy, BeginningsBeyondTheNestingLimitLoseTheirESC) {
  const size_t extra = 10, depth = kvfilter::kMaxNestedUELs + extra;
  std::string input, expected;
  for (size_t i = 0; i < depth; ++i) input += "\x1b%-1";
  for (size_t i = 0; i < depth; ++i) input += "2345X";
  for (size_t i = 0; i < extra; ++i) expected += "%-1";
  for (size_t i = 0; i < extra; ++i) expected += "2345X";
  size_t removed = 0;
  std::string copy = Copied(input, &removed);
  EXPECT_EQ(copy, expected);
  EXPECT_EQ(removed, depth);
  EXPECT_FALSE(HasUEL(copy));
}

TEST(DocumentCopy, UELAcrossTheBufferEdgeIsLeftOut) {
  for (size_t before = 1; before < kUEL.size(); ++before) {
    SCOPED_TRACE("bytes of the UEL in the first read: " + std::to_string(before));
    std::string head(kCopyBufferBytes - before, 'a'), tail(1000, 'b');
    size_t removed = 0;
    EXPECT_EQ(Copied(head + kUEL + tail, &removed), head + tail);
    EXPECT_EQ(removed, 1u);
  }
  // The start of a UEL at the edge that turns out to be something else is kept.
  std::string head(kCopyBufferBytes - 3, 'a');
  EXPECT_EQ(Copied(head + "\x1b%-9"), head + "\x1b%-9");
}

TEST(DocumentCopy, LargeDocumentPassesByteForByte) {
  std::string document;
  for (size_t i = 0; document.size() < 3 * kCopyBufferBytes + 17; ++i)
    document += static_cast<char>((i * 131 + i / 7) & 0xFF);  // every byte value, ESC among them
  EXPECT_EQ(Copied(document), document);
}

// 'CopiedWith()' - What CopyDocument makes of lead and then input under plan.
std::string CopiedWith(kvfilter::CopyPlan plan, const std::string& lead, const std::string& input,
                       kvfilter::CopyResult& result) {
  std::FILE* in = std::tmpfile();
  std::FILE* out = std::tmpfile();
  std::fwrite(input.data(), 1, input.size(), in);
  std::fflush(in);
  lseek(fileno(in), 0, SEEK_SET);
  plan.lead = lead;
  std::string error;
  EXPECT_TRUE(kvfilter::CopyDocument(fileno(in), fileno(out), plan, result, error)) << error;
  std::string copy(static_cast<size_t>(lseek(fileno(out), 0, SEEK_END)), '\0');
  EXPECT_EQ(pread(fileno(out), copy.data(), copy.size(), 0), static_cast<ssize_t>(copy.size()));
  std::fclose(in);
  std::fclose(out);
  return copy;
}

// pstops' trailer is left out where it ends the input, wherever the buffer's edge cuts it;
// anywhere else its UELs are left out as any other.
TEST(DocumentCopy, TheEndingIsLeftOutOnlyWhereItEndsTheInput) {
  const std::string ending = kUEL + "@PJL\n@PJL EOJ \n" + kUEL;
  kvfilter::CopyPlan plan;
  plan.ending = ending;
  for (size_t before : {size_t{0}, size_t{1}, ending.size() / 2, ending.size() - 1, ending.size()}) {
    SCOPED_TRACE("bytes of the ending in the first read: " + std::to_string(before));
    const std::string head(kCopyBufferBytes - before, 'a');
    kvfilter::CopyResult result;
    EXPECT_EQ(CopiedWith(plan, "%!PS\n", head + ending, result), "%!PS\n" + head);
    EXPECT_TRUE(result.endingLeftOut);
    EXPECT_EQ(result.removedUELs, 0u);
  }
  kvfilter::CopyResult result;
  EXPECT_EQ(CopiedWith(plan, "", "%!PS\n" + ending + "showpage\n", result),
            "%!PS\n@PJL\n@PJL EOJ \nshowpage\n");
  EXPECT_FALSE(result.endingLeftOut);
  EXPECT_EQ(result.removedUELs, 2u);
  // Only in the input: a lead that is all of it ends with it too.
  EXPECT_EQ(CopiedWith(plan, "%!PS\n" + ending, "", result), "%!PS\n");
  EXPECT_TRUE(result.endingLeftOut);
}

TEST(DocumentCopy, BringsPstopsCopiesToOneAcrossTheLeadAndTheReads) {
  const std::string header = "%!PS-Adobe-3.0\n%RBINumCopies: 3\n%%EndComments\n%%BeginSetup\n";
  const std::string setup =
      "%RBIBeginNonPPDFeature: *NumCopies 3\n3/languagelevel where{pop languagelevel 2 ge}{false}ifelse\n"
      "{1 dict begin/NumCopies exch def currentdict end setpagedevice}\n"
      "{userdict/#copies 3 -1 roll put}ifelse\n%RBIEndNonPPDFeature\n%%EndSetup\n";
  kvfilter::CopyPlan plan;
  plan.setupCopies = 3;
  kvfilter::CopyResult result;
  const std::string prolog(kCopyBufferBytes - 40, 'p');
  std::string copy = CopiedWith(plan, header, prolog + "\n" + setup + "%%Page: 1 1\n", result);
  EXPECT_TRUE(result.copiesToOne);
  EXPECT_EQ(result.pages, 1u);
  EXPECT_NE(copy.find("%RBINumCopies: 1\n"), std::string::npos);
  EXPECT_NE(copy.find("\n%RBIBeginNonPPDFeature: *NumCopies 1\n1/languagelevel"), std::string::npos);
  EXPECT_EQ(copy.find("NumCopies 3"), std::string::npos);
}

}  // namespace
