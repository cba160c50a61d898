// PageCounter.cpp - "%%Page:" at line starts, across reads.
#include "PageCounter.h"

#include <cstring>

namespace kvfilter {
namespace {

constexpr std::string_view kPageComment = "%%Page:";

}  // namespace

void PageCounter::feed(std::string_view bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    if (matched_ == 0 && !lineStart_) {
      // Nothing can match before the next line: skip to it.
      const void* end = std::memchr(bytes.data() + at, '\n', bytes.size() - at);
      const void* cr = std::memchr(bytes.data() + at, '\r', bytes.size() - at);
      if (!end || (cr && cr < end)) end = cr;
      if (!end) return;
      at = static_cast<size_t>(static_cast<const char*>(end) - bytes.data()) + 1;
      lineStart_ = true;
      continue;
    }
    const char c = bytes[at++];
    if ((matched_ > 0 || lineStart_) && c == kPageComment[matched_]) {
      lineStart_ = false;
      if (++matched_ == kPageComment.size()) {
        ++pages_;
        matched_ = 0;
      }
      continue;
    }
    matched_ = 0;
    lineStart_ = c == '\n' || c == '\r';
  }
}

}  // namespace kvfilter
