// SetupCopies.cpp - pstops' copy count lines, matched whole and rewritten.
#include "SetupCopies.h"

#include <cstring>

namespace kvfilter {
namespace {

// pstops' lines are short; a longer line is none of them.
constexpr size_t kMaxLine = 256;

// 'BlockLines()' - The setup block for the count n, one line an entry (with its LF).
SetupCopies::Block BlockLines(const std::string& n) {
  // Only the first two lines carry the count; with n 12, the block for one copy is two bytes
  // shorter.
  return {"%RBIBeginNonPPDFeature: *NumCopies " + n + "\n",
          n + "/languagelevel where{pop languagelevel 2 ge}{false}ifelse\n",
          "{1 dict begin/NumCopies exch def currentdict end setpagedevice}\n",
          "{userdict/#copies 3 -1 roll put}ifelse\n", "%RBIEndNonPPDFeature\n"};
}

}  // namespace

// n_ is declared before block_ and so is set first; BlockLines(n_) depends on that order.
SetupCopies::SetupCopies(int copies)
    : n_(std::to_string(copies)), block_(BlockLines(n_)), one_(BlockLines("1")) {}

void SetupCopies::feed(std::string_view bytes, std::string& out) {
  while (!bytes.empty()) {
    if (done_) {
      out.append(bytes);
      return;
    }
    const void* lf = std::memchr(bytes.data(), '\n', bytes.size());
    // The LF stays with its line, since the lines in block_ are compared with theirs.
    const size_t take =
        lf ? static_cast<size_t>(static_cast<const char*>(lf) - bytes.data()) + 1 : bytes.size();
    std::string_view piece = bytes.substr(0, take);
    bytes.remove_prefix(take);
    if (longLine_) {
      out.append(piece);
    } else if (line_.size() + piece.size() > kMaxLine) {
      // Held block lines came before this line, so they go out first. A line of 256 bytes with its
      // LF is still matched; at 257 it passes unmatched.
      releaseBlock(out);
      out.append(line_).append(piece);
      line_.clear();
      longLine_ = true;
    } else {
      line_.append(piece);
    }
    if (!lf) continue;
    if (longLine_) {
      longLine_ = false;
    } else {
      std::string line;
      line.swap(line_);
      takeLine(line, out);
    }
  }
}

void SetupCopies::takeLine(std::string_view line, std::string& out) {
  // After a release blockLines_ is 0, so this same line is tried again as the block's start: of
  // two begin lines in a row, the first goes out and the second is held.
  if (blockLines_ > 0 && line != block_[blockLines_]) releaseBlock(out);
  if (line == block_[blockLines_] && !rewritten_ && !inHeader_) {
    if (++blockLines_ < block_.size()) return;
    for (const std::string& l : one_) out.append(l);
    blockLines_ = 0;
    rewritten_ = true;
  } else if (inHeader_ && !commentDone_ && line == "%RBINumCopies: " + n_ + "\n") {
    out.append("%RBINumCopies: 1\n");
    commentDone_ = true;
  } else if (inHeader_ && !requirementsDone_ && line.starts_with("%%Requirements:") &&
             line.find(" numcopies(" + n_ + ")") != std::string_view::npos) {
    std::string changed(line);
    const std::string from = " numcopies(" + n_ + ")";
    changed.replace(changed.find(from), from.size(), " numcopies(1)");
    out.append(changed);
    requirementsDone_ = true;
  } else {
    out.append(line);
  }
  if (line.starts_with("%%EndComments")) inHeader_ = false;
  if (line.starts_with("%%EndSetup") || line.starts_with("%%Page:") || rewritten_) done_ = true;
}

// The held lines equalled those in block_ exactly, so their count is enough to write them back.
void SetupCopies::releaseBlock(std::string& out) {
  for (size_t i = 0; i < blockLines_; ++i) out.append(block_[i]);
  blockLines_ = 0;
}

// A last line without LF never reaches takeLine(): four block lines and an unended fifth go out
// with the old count.
void SetupCopies::finish(std::string& out) {
  releaseBlock(out);
  out.append(line_);
  line_.clear();
}

}  // namespace kvfilter
