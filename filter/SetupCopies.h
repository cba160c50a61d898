// SetupCopies.h - pstops' copy count in the PostScript brought to one, as the copy streams.
//
// When the printer makes a held job's copies from the PJL QTY, the PostScript must not
// make them too. pstops writes the count it leaves to the printer in three places of the
// PostScript's start, all of its own making: the header comments "%%Requirements:
// numcopies(n)" and "%RBINumCopies: n", and a block of the document setup:
//
//   %RBIBeginNonPPDFeature: *NumCopies n
//   n/languagelevel where{pop languagelevel 2 ge}{false}ifelse
//   {1 dict begin/NumCopies exch def currentdict end setpagedevice}
//   {userdict/#copies 3 -1 roll put}ifelse
//   %RBIEndNonPPDFeature
//
// Each is made to say 1, the first of each only, and only before the first "%%EndSetup"
// or "%%Page:" line; the setup block only when it is whole and exact. Past that point, and
// anywhere in the pages, the document's own copy settings are the document's.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kvfilter {

class SetupCopies {
 public:
  using Block = std::array<std::string, 5>;  // the setup block's lines, each with its LF

  // copies: the count that pstops wrote (from its header comments), above 1.
  explicit SetupCopies(int copies);

  // 'feed()' - Append to out the next bytes of the PostScript, rewritten.
  void feed(std::string_view bytes, std::string& out);
  // 'finish()' - Append what is still held back: the end.
  void finish(std::string& out);
  // 'done()' - True once the rest passes unchanged.
  bool done() const { return done_; }
  // 'rewritten()' - True when the setup block was brought to one.
  bool rewritten() const { return rewritten_; }

 private:
  void takeLine(std::string_view line, std::string& out);
  void releaseBlock(std::string& out);

  std::string n_;          // the count, as pstops writes it
  std::string line_;       // the line being read (short lines only)
  bool longLine_ = false;  // the line being read is too long to be pstops': passed
  Block block_;            // the block as pstops wrote it
  Block one_;              // the block for one copy
  size_t blockLines_ = 0;  // lines of the block read so far (held back)
  bool inHeader_ = true;   // before "%%EndComments"
  bool requirementsDone_ = false, commentDone_ = false;
  bool rewritten_ = false;
  bool done_ = false;
};

}  // namespace kvfilter
