// CFArray.cpp - ordered collections: a vector of the values that the retain callback
// returned, owned through the array's callbacks.
#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFString.h>

#include <vector>

#include "GrowthPolicy.h"
#include "Runtime.h"
#include "StringBridge.h"
#include "TypeCallBacks.h"

namespace {

using cf::typeCopyDescription;
using cf::typeEqual;
using cf::typeRelease;
using cf::typeRetain;

// Values go in through insert or replace, which call the retain callback, and leave through
// remove, replace or clear, which call the release callback. Neither the index nor the capacity is
// checked here, so each caller must do that first.
class Array final : public cf::Object {
 public:
  Array(CFAllocatorRef allocator, const CFArrayCallBacks* callBacks, bool isMutable, CFIndex capacity)
      : Object(cf::kTypeArray, allocator), mutable_(isMutable), capacity_(capacity) {
    // The callbacks are copied, so the caller's struct need not outlive the array. With a null
    // table all callbacks stay null: values are held as bare pointers, neither retained nor
    // released, and compared by address.
    if (callBacks) callBacks_ = *callBacks;
  }
  ~Array() override { clear(); }

  bool isMutable() const { return mutable_; }
  const CFArrayCallBacks& callBacks() const { return callBacks_; }
  CFIndex count() const { return static_cast<CFIndex>(values_.size()); }
  const void* at(CFIndex index) const { return values_[static_cast<size_t>(index)]; }
  const std::vector<const void*>& values() const { return values_; }
  // Capacity 0 means no limit. With capacity 3 the array is full once it holds three values.
  bool full() const { return capacity_ > 0 && count() >= capacity_; }

  // Take a value in through the retain callback; false when memory runs out.
  bool insert(CFIndex index, const void* value) {
    // Room is reserved before the retain callback runs, so the insertion below has no need to
    // allocate. If reserving fails, the value has not been retained and the array is unchanged.
    if (!cf::guarded(false, [&] {
          cf::reserveOneMore(values_);
          return true;
        }))
      return false;
    values_.insert(values_.begin() + index, retained(value));
    return true;
  }
  void replace(CFIndex index, const void* value) {
    // The new value is retained before the old one is released. In the other order, replacing a
    // value with itself could free it when the array was its last holder.
    const void* incoming = retained(value);
    released(values_[static_cast<size_t>(index)]);
    values_[static_cast<size_t>(index)] = incoming;
  }
  void remove(CFIndex index) {
    const void* old = values_[static_cast<size_t>(index)];
    // The slot is gone before the release callback runs, so code called from there no longer finds
    // the value in the array.
    values_.erase(values_.begin() + index);
    released(old);
  }
  void clear() {
    std::vector<const void*> old;
    // The array is already empty when the first release callback runs, and each value is released
    // once from the local vector.
    old.swap(values_);
    for (const void* value : old) released(value);
  }

  bool valuesEqual(const void* a, const void* b) const {
    return callBacks_.equal ? callBacks_.equal(a, b) != 0 : a == b;
  }

  bool equal(const Object& other) const override {
    const auto& that = static_cast<const Array&>(other);
    if (this == &that) return true;
    // CFEqual has already matched the types, which makes the cast above valid. Elements are
    // compared in order with this array's equal callback; the other array's callbacks are not
    // consulted.
    if (count() != that.count()) return false;
    for (CFIndex i = 0; i < count(); ++i)
      if (!valuesEqual(at(i), that.at(i))) return false;
    return true;
  }
  // Equal arrays have equal counts, so this agrees with equal. Arrays of the same length all
  // collide, whatever they hold.
  CFHashCode hash() const override { return static_cast<CFHashCode>(count()); }
  std::string describe() const override {
    std::string text = "(\n";
    for (CFIndex i = 0; i < count(); ++i) {
      text += "    " + cf::indented(cf::describeItem(callBacks_.copyDescription, at(i)));
      text += i + 1 < count() ? ",\n" : "\n";
    }
    return text + ")";
  }

 private:
  // What gets stored is the callback's return value, which may differ from the pointer passed in.
  const void* retained(const void* value) const {
    return callBacks_.retain ? callBacks_.retain(allocator(), value) : value;
  }
  void released(const void* value) const {
    if (callBacks_.release) callBacks_.release(allocator(), value);
  }

  std::vector<const void*> values_;
  CFArrayCallBacks callBacks_{0, nullptr, nullptr, nullptr, nullptr};
  bool mutable_;
  CFIndex capacity_;
};

Array* arrayOf(CFArrayRef ref) {
  return cf::as<Array>(ref, cf::kTypeArray);
}
// Mutability is checked at run time: an immutable array cast to CFMutableArrayRef gives null here,
// and the functions that change arrays then do nothing.
Array* mutableArrayOf(CFMutableArrayRef ref) {
  Array* array = arrayOf(ref);
  return array && array->isMutable() ? array : nullptr;
}
// The length is compared with what remains after location, because adding the two could overflow.
// With five values, {3, 2} and the empty {5, 0} are valid, while {3, 3} is not.
bool rangeValid(const Array* array, CFRange range) {
  return range.location >= 0 && range.length >= 0 && range.location <= array->count() &&
         range.length <= array->count() - range.location;
}

// Fill a new array with values; null (nothing retained) when memory runs out.
Array* makeArray(CFAllocatorRef allocator, const CFArrayCallBacks* callBacks, bool isMutable,
                 CFIndex capacity, const void* const* values, CFIndex count) {
  Array* array = cf::make<Array>(allocator, callBacks, isMutable, capacity);
  if (!array) return nullptr;
  for (CFIndex i = 0; i < count; ++i) {
    if (!array->insert(i, values[i])) {
      // Releasing the partly filled array destroys it, and its destructor releases the values
      // inserted so far.
      CFRelease(array);
      return nullptr;
    }
  }
  return array;
}

}  // namespace

const CFArrayCallBacks kCFTypeArrayCallBacks = {0, typeRetain, typeRelease, typeCopyDescription, typeEqual};

CFTypeID CFArrayGetTypeID(void) {
  return cf::kTypeArray;
}

CFArrayRef CFArrayCreate(CFAllocatorRef allocator, const void** values, CFIndex numValues,
                         const CFArrayCallBacks* callBacks) {
  if (numValues < 0 || (numValues > 0 && !values)) return nullptr;
  // The cast goes through cf::Object* because the shared functions, such as CFRetain, read a
  // reference as the address of that base.
  return reinterpret_cast<CFArrayRef>(
      static_cast<cf::Object*>(makeArray(allocator, callBacks, false, 0, values, numValues)));
}

CFArrayRef CFArrayCreateCopy(CFAllocatorRef allocator, CFArrayRef theArray) {
  const Array* source = arrayOf(theArray);
  if (!source) return nullptr;
  // The copy uses the source's callbacks, so it retains every value itself and does not depend on
  // the source staying alive.
  return reinterpret_cast<CFArrayRef>(static_cast<cf::Object*>(
      makeArray(allocator, &source->callBacks(), false, 0, source->values().data(), source->count())));
}

CFMutableArrayRef CFArrayCreateMutable(CFAllocatorRef allocator, CFIndex capacity,
                                       const CFArrayCallBacks* callBacks) {
  if (capacity < 0) return nullptr;
  return reinterpret_cast<CFMutableArrayRef>(
      static_cast<cf::Object*>(makeArray(allocator, callBacks, true, capacity, nullptr, 0)));
}

CFMutableArrayRef CFArrayCreateMutableCopy(CFAllocatorRef allocator, CFIndex capacity, CFArrayRef theArray) {
  const Array* source = arrayOf(theArray);
  // A nonzero capacity must hold all the source's values: for three values, 2 is refused, 3 gives
  // a copy that is already full, and 0 sets no limit.
  if (!source || capacity < 0 || (capacity > 0 && capacity < source->count())) return nullptr;
  return reinterpret_cast<CFMutableArrayRef>(static_cast<cf::Object*>(
      makeArray(allocator, &source->callBacks(), true, capacity, source->values().data(), source->count())));
}

CFIndex CFArrayGetCount(CFArrayRef theArray) {
  const Array* array = arrayOf(theArray);
  return array ? array->count() : 0;
}

const void* CFArrayGetValueAtIndex(CFArrayRef theArray, CFIndex idx) {
  const Array* array = arrayOf(theArray);
  // Null can also be a stored value, so a null result alone does not prove that the index was out
  // of range.
  if (!array || idx < 0 || idx >= array->count()) return nullptr;
  return array->at(idx);
}

void CFArrayGetValues(CFArrayRef theArray, CFRange range, const void** values) {
  const Array* array = arrayOf(theArray);
  // An invalid range leaves the buffer untouched. Otherwise it needs room for range.length
  // pointers, which are borrowed, not retained.
  if (!array || !values || !rangeValid(array, range)) return;
  for (CFIndex i = 0; i < range.length; ++i) values[i] = array->at(range.location + i);
}

CFIndex CFArrayGetFirstIndexOfValue(CFArrayRef theArray, CFRange range, const void* value) {
  const Array* array = arrayOf(theArray);
  if (!array || !rangeValid(array, range)) return kCFNotFound;
  // The index returned counts from the start of the array, not of the range: a match on the first
  // value of {2, 3} returns 2.
  for (CFIndex i = range.location; i < range.location + range.length; ++i)
    if (array->valuesEqual(array->at(i), value)) return i;
  return kCFNotFound;
}

Boolean CFArrayContainsValue(CFArrayRef theArray, CFRange range, const void* value) {
  return CFArrayGetFirstIndexOfValue(theArray, range, value) != kCFNotFound;
}

void CFArrayAppendValue(CFMutableArrayRef theArray, const void* value) {
  Array* array = mutableArrayOf(theArray);
  // A full array drops the value without telling the caller, as does running out of memory in
  // insert.
  if (!array || array->full()) return;
  array->insert(array->count(), value);
}

void CFArrayInsertValueAtIndex(CFMutableArrayRef theArray, CFIndex idx, const void* value) {
  Array* array = mutableArrayOf(theArray);
  // An index equal to the count is allowed and appends.
  if (!array || array->full() || idx < 0 || idx > array->count()) return;
  array->insert(idx, value);
}

// 'CFArraySetValueAtIndex()' - Replace the value at idx; idx equal to the count appends.
void CFArraySetValueAtIndex(CFMutableArrayRef theArray, CFIndex idx, const void* value) {
  Array* array = mutableArrayOf(theArray);
  if (!array || idx < 0 || idx > array->count()) return;
  if (idx == array->count()) {
    // Only appending needs spare capacity; replacing keeps the count, so it works on a full array
    // too.
    if (!array->full()) array->insert(idx, value);
    return;
  }
  array->replace(idx, value);
}

void CFArrayRemoveValueAtIndex(CFMutableArrayRef theArray, CFIndex idx) {
  Array* array = mutableArrayOf(theArray);
  if (!array || idx < 0 || idx >= array->count()) return;
  array->remove(idx);
}

void CFArrayRemoveAllValues(CFMutableArrayRef theArray) {
  if (Array* array = mutableArrayOf(theArray)) array->clear();
}
