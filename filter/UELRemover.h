// UELRemover.h - the document's bytes with every Universal Exit Language sequence left
// out, so that none is left, however the document nests them.
//
// Leaving out one UEL joins the bytes before and after it, which may form another
// (ESC %-1 | ESC %-12345X | 2345X). The remover looks again at what a removal joins: it
// holds back the beginnings of UELs (ESC, ESC %, ESC %-, ... ESC %-12345) that could still
// be completed, one inside the other, and leaves out every one that is. A byte that cannot
// continue them releases them unchanged. Its state is a count of held beginnings, never
// the document: it is fed any split of the bytes and gives the same copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace kvfilter {

// How many UEL beginnings, one inside the other, the copy holds back at most. Beyond, the
// oldest is released without its ESC: what is left of it (%-1...) cannot start a UEL, and
// the byte before it is no ESC, so it cannot end one either.
inline constexpr size_t kMaxNestedUELs = 4096;

class UELRemover {
 public:
  // 'feed()' - Append to out the copy of the next bytes of the document.
  void feed(std::string_view bytes, std::string& out);
  // 'finish()' - Append what is still held back (beginnings never completed): the end.
  void finish(std::string& out);
  // 'holding()' - True while beginnings of UELs are held back.
  bool holding() const { return !held_.empty(); }
  // 'removed()' - UELs left out so far (those released without their ESC included).
  size_t removed() const { return removed_; }

 private:
  void feedByte(char byte, std::string& out);
  void release(std::string& out);

  std::deque<uint8_t> held_;  // lengths (1 to 8) of the held beginnings, oldest first
  size_t removed_ = 0;
};

// 'HasUEL()' - True when text holds a whole UEL (either case of X).
bool HasUEL(std::string_view text);

}  // namespace kvfilter
