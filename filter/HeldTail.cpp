// HeldTail.cpp - a window of the last bytes, as long as the ending.
#include "HeldTail.h"

namespace kvfilter {

void HeldTail::feed(std::string_view bytes, std::string& out) {
  const size_t keep = ending_.size();
  if (bytes.size() >= keep) {
    out.append(held_);
    out.append(bytes.substr(0, bytes.size() - keep));
    held_.assign(bytes.substr(bytes.size() - keep));
    return;
  }
  held_.append(bytes);
  if (held_.size() > keep) {
    out.append(held_, 0, held_.size() - keep);
    held_.erase(0, held_.size() - keep);
  }
}

bool HeldTail::finish(std::string& out) {
  const bool ending = held_ == ending_;
  if (!ending) out.append(held_);
  held_.clear();
  return ending;
}

}  // namespace kvfilter
