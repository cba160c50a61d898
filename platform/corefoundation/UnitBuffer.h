// UnitBuffer.h - private: the UTF-16 units of a string, a growable array with the part of
// std::vector's interface that the string code uses. Its memory is malloc memory, as
// every allocator's is, so that a string can take over a buffer that its creator filled
// (CFStringCreateWithCharactersNoCopy) instead of copying it.
#pragma once

#include <CoreFoundation/CFBase.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <new>
#include <type_traits>
#include <utility>

namespace cf {

class UnitBuffer {
 public:
  using value_type = UniChar;
  using size_type = size_t;
  using iterator = UniChar*;
  using const_iterator = const UniChar*;
  using const_reverse_iterator = std::reverse_iterator<const UniChar*>;

  UnitBuffer() = default;
  explicit UnitBuffer(size_t count, UniChar value = 0) { resize(count, value); }
  UnitBuffer(std::initializer_list<UniChar> units) : UnitBuffer(units.begin(), units.end()) {}
  template <typename Iterator>
  requires(!std::is_integral_v<Iterator>) UnitBuffer(Iterator first, Iterator last) {
    insert(end(), first, last);
  }
  UnitBuffer(const UnitBuffer& other) : UnitBuffer(other.begin(), other.end()) {}
  UnitBuffer(UnitBuffer&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  UnitBuffer& operator=(UnitBuffer other) noexcept {
    swap(other);
    return *this;
  }
  ~UnitBuffer() { std::free(data_); }

  // 'adopt()' - A buffer that owns units[0..count), which came from malloc (or from
  // CFAllocatorAllocate) and is freed with free.
  static UnitBuffer adopt(UniChar* units, size_t count) {
    UnitBuffer buffer;
    buffer.data_ = units;
    buffer.size_ = buffer.capacity_ = count;
    return buffer;
  }

  size_t size() const { return size_; }
  size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  UniChar* data() { return data_; }
  const UniChar* data() const { return data_; }
  iterator begin() { return data_; }
  iterator end() { return data_ + size_; }
  const_iterator begin() const { return data_; }
  const_iterator end() const { return data_ + size_; }
  const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
  UniChar& operator[](size_t i) { return data_[i]; }
  const UniChar& operator[](size_t i) const { return data_[i]; }
  UniChar& back() { return data_[size_ - 1]; }
  const UniChar& back() const { return data_[size_ - 1]; }

  // 'reserve()' - Room for capacity units; throws std::bad_alloc without memory.
  void reserve(size_t capacity) {
    if (capacity <= capacity_) return;
    if (capacity > SIZE_MAX / sizeof(UniChar)) throw std::bad_alloc();
    void* grown = std::realloc(data_, capacity * sizeof(UniChar));
    if (!grown) throw std::bad_alloc();
    data_ = static_cast<UniChar*>(grown);
    capacity_ = capacity;
  }
  void resize(size_t count, UniChar value = 0) {
    if (count > size_) {
      reserve(count);
      std::fill(data_ + size_, data_ + count, value);
    }
    size_ = count;
  }
  void clear() { size_ = 0; }
  void push_back(UniChar unit) {
    if (size_ == capacity_) reserve(std::max<size_t>(8, capacity_ * 2));
    data_[size_++] = unit;
  }
  void pop_back() { --size_; }
  // 'appendWithinCapacity()' - Append count units when they fit in the room already
  // there (no allocation, so units may be this buffer's own); false, unchanged, if not.
  bool appendWithinCapacity(const UniChar* units, size_t count) {
    if (count > capacity_ - size_) return false;
    if (count == 1)
      data_[size_] = units[0];
    else if (count > 1)
      std::memmove(data_ + size_, units, count * sizeof(UniChar));
    size_ += count;
    return true;
  }
  void swap(UnitBuffer& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
  }

  // 'insert()' - The units of [first, last) before at; where they went. The range may be
  // this buffer's own: it is copied aside first when it lies in it (pointers to units) or
  // could (iterators other than pointers).
  template <typename Iterator>
  requires(!std::is_integral_v<Iterator>) iterator insert(const_iterator at, Iterator first, Iterator last) {
    if constexpr (!std::is_pointer_v<Iterator>) {
      UnitBuffer staged;
      for (; first != last; ++first) staged.push_back(static_cast<UniChar>(*first));
      return insert(at, staged.data(), staged.data() + staged.size());
    } else {
      const size_t count = static_cast<size_t>(last - first);
      const size_t offset = static_cast<size_t>(at - begin());
      if (count == 0) return data_ + offset;
      if constexpr (std::is_convertible_v<Iterator, const UniChar*>) {
        const std::less<const UniChar*> before;
        if (size_ > 0 && !before(first, data_) && before(first, data_ + size_)) {
          const UnitBuffer staged(first, last);
          return insert(at, staged.data(), staged.data() + count);
        }
      }
      UniChar* gap = openGap(offset, count);
      std::copy(first, last, gap);  // each element converted to a unit (bytes are widened)
      return gap;
    }
  }
  iterator insert(const_iterator at, UniChar unit) { return insert(at, &unit, &unit + 1); }
  iterator insert(const_iterator at, size_t count, UniChar unit) {
    const size_t offset = static_cast<size_t>(at - begin());
    const UnitBuffer units(count, unit);
    insert(at, units.begin(), units.end());
    return data_ + offset;
  }
  iterator erase(const_iterator first, const_iterator last) {
    UniChar* from = data_ + (first - data_);
    const size_t count = static_cast<size_t>(last - first);
    if (count == 0) return from;
    std::memmove(from, from + count, static_cast<size_t>(end() - (from + count)) * sizeof(UniChar));
    size_ -= count;
    return from;
  }
  iterator erase(const_iterator at) { return erase(at, at + 1); }

  friend bool operator==(const UnitBuffer& a, const UnitBuffer& b) {
    return a.size_ == b.size_ && std::equal(a.begin(), a.end(), b.begin());
  }

 private:
  // 'openGap()' - Room for count units at offset, the units after it moved up; the room.
  UniChar* openGap(size_t offset, size_t count) {
    if (count > SIZE_MAX / sizeof(UniChar) - size_) throw std::bad_alloc();
    // Grown geometrically, as std::vector grows, so that repeated inserts stay linear.
    if (size_ + count > capacity_) reserve(std::max(size_ + count, capacity_ * 2));
    UniChar* gap = data_ + offset;
    std::memmove(gap + count, gap, (size_ - offset) * sizeof(UniChar));
    size_ += count;
    return gap;
  }

  UniChar* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace cf
