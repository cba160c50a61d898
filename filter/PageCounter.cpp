// PageCounter.cpp - "%%Page:" at line starts, across reads.
#include "PageCounter.h"

#include <algorithm>
#include <cstring>

namespace kvfilter {
namespace {

constexpr std::string_view kPageComment = "%%Page:";

bool IsLineEnd(char c) {
  return c == '\n' || c == '\r';
}

}  // namespace

void PageCounter::feed(std::string_view bytes) {
  if (bytes.empty()) return;
  size_t at = 0;
  // A comment that the last read cut: go on matching it.
  while (matched_ > 0 && at < bytes.size()) {
    if (bytes[at] != kPageComment[matched_]) {
      matched_ = 0;
      break;
    }
    ++at;
    if (++matched_ == kPageComment.size()) {
      ++pages_;
      matched_ = 0;
      break;
    }
  }
  // Then every "%" that begins a line: PostScript holds few.
  while (at < bytes.size()) {
    const void* found = std::memchr(bytes.data() + at, '%', bytes.size() - at);
    if (!found) break;
    const size_t start = static_cast<size_t>(static_cast<const char*>(found) - bytes.data());
    at = start + 1;
    if (!(start == 0 ? lineStart_ : IsLineEnd(bytes[start - 1]))) continue;
    const size_t length = std::min(kPageComment.size(), bytes.size() - start);
    if (bytes.compare(start, length, kPageComment.substr(0, length)) != 0) continue;
    if (length == kPageComment.size()) {
      ++pages_;
      at = start + length;
    } else {
      matched_ = length;  // decided by the next read
      at = bytes.size();
    }
  }
  lineStart_ = IsLineEnd(bytes.back());
}

}  // namespace kvfilter
