// PaneMemory.h - the pane's plain records come from the platform's default allocator, so
// that its allocation-failure hook reaches them.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

#include <cstring>

// 'PaneAllocateZeroed()' - size zero-filled bytes, or null when memory runs out.
inline void* PaneAllocateZeroed(size_t size) {
  void* memory = CFAllocatorAllocate(kCFAllocatorDefault, static_cast<CFIndex>(size), 0);
  if (memory) std::memset(memory, 0, size);
  return memory;
}

// 'PaneFree()' - Give a record back; null is ignored.
inline void PaneFree(void* memory) {
  if (memory) CFAllocatorDeallocate(kCFAllocatorDefault, memory);
}
