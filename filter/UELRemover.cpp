// UELRemover.cpp - held UEL beginnings, completed and left out, or released.
#include "UELRemover.h"

#include <cstring>

#include "JobHeader.h"

namespace kvfilter {
namespace {

constexpr size_t kUELLength = kUEL.size();

// 'PlaceInUEL()' - The position of byte in the UEL (the final X in either case), or -1.
// The UEL's nine bytes are all different, so a byte has one place at most.
int PlaceInUEL(char byte) {
  if ((byte | 0x20) == 'x') return static_cast<int>(kUELLength - 1);
  const void* at = std::memchr(kUEL.data(), byte, kUELLength - 1);
  return at ? static_cast<int>(static_cast<const char*>(at) - kUEL.data()) : -1;
}

}  // namespace

void UELRemover::feed(std::string_view bytes, std::string& out) {
  size_t at = 0;
  while (at < bytes.size()) {
    // Nothing held: the bytes up to the next ESC go out as they are.
    if (held_.empty()) {
      const void* esc = std::memchr(bytes.data() + at, kUEL[0], bytes.size() - at);
      size_t next = esc ? static_cast<size_t>(static_cast<const char*>(esc) - bytes.data()) : bytes.size();
      out.append(bytes.substr(at, next - at));
      at = next;
      if (at == bytes.size()) break;
    }
    feedByte(bytes[at++], out);
  }
}

void UELRemover::feedByte(char byte, std::string& out) {
  const int place = PlaceInUEL(byte);
  if (place == 0) {
    // An ESC begins another UEL inside those held.
    held_.push_back(1);
    if (held_.size() > kMaxNestedUELs) {
      out.append(kUEL.substr(1, held_.front() - 1));
      held_.pop_front();
      ++removed_;
    }
  } else if (place > 0 && !held_.empty() && held_.back() == place) {
    // The innermost beginning goes on; complete, it is left out, and the one around it
    // goes on from where it was.
    if (++held_.back() == kUELLength) {
      held_.pop_back();
      ++removed_;
    }
  } else {
    // Nothing held can be completed past this byte.
    release(out);
    out += byte;
  }
}

void UELRemover::release(std::string& out) {
  for (uint8_t length : held_) out.append(kUEL.substr(0, length));
  held_.clear();
}

void UELRemover::finish(std::string& out) {
  release(out);
}

bool HasUEL(std::string_view text) {
  for (size_t at = text.find(kUEL[0]); at != std::string_view::npos; at = text.find(kUEL[0], at + 1)) {
    if (text.size() - at < kUELLength) return false;
    if (text.compare(at, kUELLength - 1, kUEL.substr(0, kUELLength - 1)) == 0 &&
        PlaceInUEL(text[at + kUELLength - 1]) == static_cast<int>(kUELLength - 1))
      return true;
  }
  return false;
}

}  // namespace kvfilter
