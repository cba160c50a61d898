// PageCounter.h - the pages of the PostScript job, counted as the copy streams.
//
// A filter that is the last before the backend counts the pages for CUPS (its PAGE:
// lines make the page log and job-impressions-completed): one page per "%%Page:" comment
// at the start of a line, the page structure that pstops writes.
#pragma once

#include <cstddef>
#include <string_view>

namespace kvfilter {

class PageCounter {
 public:
  // 'feed()' - Count the pages in the next bytes of the document.
  void feed(std::string_view bytes);
  size_t pages() const { return pages_; }

 private:
  size_t pages_ = 0;
  size_t matched_ = 0;     // bytes of "%%Page:" matched at a line start
  bool lineStart_ = true;  // the next byte begins a line
};

}  // namespace kvfilter
