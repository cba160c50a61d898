// HeldTail.h - the last bytes of a stream held back, to be left out when they are exactly
// a given ending (pstops' JCL trailer) and released otherwise.
#pragma once

#include <string>
#include <string_view>

namespace kvfilter {

class HeldTail {
 public:
  explicit HeldTail(std::string ending) : ending_(std::move(ending)) {}

  // 'feed()' - Append to out all but the last bytes seen so far (as many as the ending).
  void feed(std::string_view bytes, std::string& out);
  // 'finish()' - At the end: leave out the held bytes when they are the ending (true),
  // else append them to out.
  bool finish(std::string& out);

 private:
  std::string ending_;
  std::string held_;
};

}  // namespace kvfilter
