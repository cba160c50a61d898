// CFDictionary.cpp - key-value collections that keep insertion order, so that every
// listing (CFDictionaryGetKeysAndValues, CFShow, XML output) is deterministic. Entries
// live in a vector in insertion order; a hash index finds them.
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>

#include <optional>
#include <unordered_map>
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
// A null key hashes to 0 without reaching CFHash, so it shares a bucket with whatever else hashes
// to 0, and the equality callback tells them apart.
CFHashCode typeHash(const void* value) {
  return value ? CFHash(value) : 0;
}
// String keys are copied, so that a mutable string changed later cannot move its entry.
const void* copyStringRetain(CFAllocatorRef allocator, const void* value) {
  // Only strings are copied; other keys are just retained. A failed copy comes back as null, which
  // add() takes as its sign to make no entry.
  if (value && CFGetTypeID(value) == CFStringGetTypeID())
    return CFStringCreateCopy(allocator, static_cast<CFStringRef>(value));
  return typeRetain(allocator, value);
}

// The ordered store behind the CFDictionary functions. Its methods check neither mutability nor
// capacity: those rules belong to the callers, which is how an immutable dictionary can be filled
// while it is being built.
class Dictionary final : public cf::Object {
 public:
  // The callback structs are copied, so the caller's need not outlive this call. A null struct
  // leaves every callback null: pointers are then stored as given, never retained or released, and
  // compared by address.
  Dictionary(CFAllocatorRef allocator, const CFDictionaryKeyCallBacks* keyCallBacks,
             const CFDictionaryValueCallBacks* valueCallBacks, bool isMutable, CFIndex capacity)
      : Object(cf::kTypeDictionary, allocator), mutable_(isMutable), capacity_(capacity) {
    if (keyCallBacks) keys_ = *keyCallBacks;
    if (valueCallBacks) values_ = *valueCallBacks;
  }
  ~Dictionary() override { clear(); }

  // A removed entry stays behind as a slot with live set to false, because closing the gap would
  // shift the positions that index_ holds for the entries after it.
  struct Entry {
    const void* key;
    const void* value;
    bool live;
  };

  bool isMutable() const { return mutable_; }
  const CFDictionaryKeyCallBacks& keyCallBacks() const { return keys_; }
  const CFDictionaryValueCallBacks& valueCallBacks() const { return values_; }
  CFIndex count() const { return count_; }
  // Capacity 0 means no limit. With capacity 3, the dictionary is full once it holds three live
  // entries; removed slots do not count.
  bool full() const { return capacity_ > 0 && count_ >= capacity_; }

  // Visit the live entries in insertion order.
  template <typename F>
  void forEach(F&& visit) const {
    // The visitor must not add or remove entries here, since that can move entries_ under the
    // loop.
    for (const Entry& entry : entries_)
      if (entry.live) visit(entry.key, entry.value);
  }

  // The result points into entries_ and holds only until the next add, remove or clear. A non-null
  // result means the key is present, even if its value is null. Different keys can share a hash,
  // so each candidate in the range is compared.
  const Entry* find(const void* key) const {
    auto [first, last] = index_.equal_range(hashOf(key));
    for (auto it = first; it != last; ++it) {
      const Entry& entry = entries_[it->second];
      if (keysEqual(entry.key, key)) return &entry;
    }
    return nullptr;
  }

  // Add a new entry (the key must be absent); false when memory runs out.
  bool add(const void* key, const void* value) {
    // The key first: a dictionary that copies its keys makes no entry when the copy
    // cannot be made (an entry with a null key would be found by nothing).
    const void* ownKey = keys_.retain ? keys_.retain(allocator(), key) : key;
    if (!ownKey && key) return false;
    // Everything else that can fail comes before the value's reference is taken.
    if (!cf::guarded(false, [&] {
          // Room for the slot is made first, so the push_back below needs no memory once the index
          // already names its position. That position is entries_.size(), the slot the new entry
          // is about to take.
          cf::reserveOneMore(entries_);
          index_.emplace(hashOf(key), entries_.size());
          return true;
        })) {
      // Gives back the copy or reference taken above, so a failed add leaves nothing behind.
      if (keys_.release && ownKey) keys_.release(allocator(), ownKey);
      return false;
    }
    const void* ownValue = values_.retain ? values_.retain(allocator(), value) : value;
    entries_.push_back({ownKey, ownValue, true});
    ++count_;
    return true;
  }
  // The entry keeps its original key and its place in the order. The new value is retained before
  // the old one is released; otherwise, setting the value already stored could destroy it when the
  // dictionary holds the last reference.
  void replace(const Entry* found, const void* value) {
    Entry& entry = const_cast<Entry&>(*found);
    const void* incoming = values_.retain ? values_.retain(allocator(), value) : value;
    const void* old = entry.value;
    entry.value = incoming;
    if (values_.release) values_.release(allocator(), old);
  }
  // The pointer must come from find() on this dictionary, with no change in between. The index
  // record is picked by position rather than by hash alone, because other keys may have the same
  // hash.
  void remove(const Entry* found) {
    Entry& entry = const_cast<Entry&>(*found);
    size_t position = static_cast<size_t>(&entry - entries_.data());
    auto [first, last] = index_.equal_range(hashOf(entry.key));
    for (auto it = first; it != last; ++it) {
      if (it->second == position) {
        index_.erase(it);
        break;
      }
    }
    // Copied out because the slot is blanked next and compaction may then replace entries_, which
    // leaves the reference dangling. The releases come last: they can run foreign code, which then
    // meets a dictionary that is already consistent.
    const void* key = entry.key;
    const void* value = entry.value;
    entry = {nullptr, nullptr, false};
    --count_;
    compactIfSparse();
    if (keys_.release) keys_.release(allocator(), key);
    if (values_.release) values_.release(allocator(), value);
  }
  // The entries are moved aside before anything is released, so a release callback that reaches
  // back into this dictionary finds it empty.
  void clear() {
    std::vector<Entry> old;
    old.swap(entries_);
    index_.clear();
    count_ = 0;
    for (const Entry& entry : old) {
      // Removed slots hold null pointers whose references were already given back by remove().
      if (!entry.live) continue;
      if (keys_.release) keys_.release(allocator(), entry.key);
      if (values_.release) values_.release(allocator(), entry.value);
    }
  }

  // Insertion order does not matter: {a=1, b=2} equals {b=2, a=1}. Keys are distinct within a
  // dictionary, so equal counts plus a match for each of this one's keys is enough. Keys are
  // looked up with the other's callbacks, values compared with this one's.
  bool equal(const Object& other) const override {
    const auto& that = static_cast<const Dictionary&>(other);
    if (this == &that) return true;
    if (count() != that.count()) return false;
    bool same = true;
    forEach([&](const void* key, const void* value) {
      if (!same) return;
      const Entry* match = that.find(key);
      same = match && (values_.equal ? values_.equal(value, match->value) != 0 : value == match->value);
    });
    return same;
  }
  // Equal dictionaries have equal counts, so they hash alike as they must. Different dictionaries
  // of three entries all hash to 3 and are left to equal().
  CFHashCode hash() const override { return static_cast<CFHashCode>(count()); }
  std::string describe() const override {
    std::string text = "{\n";
    forEach([&](const void* key, const void* value) {
      text += "    " + cf::describeItem(keys_.copyDescription, key) + " = " +
              cf::indented(cf::describeItem(values_.copyDescription, value)) + ";\n";
    });
    return text + "}";
  }

 private:
  // Keys that the equal callback treats as the same must also hash the same, or find() looks in
  // the wrong bucket. With neither callback, the address itself is the hash.
  CFHashCode hashOf(const void* key) const {
    if (keys_.hash) return keys_.hash(key);
    // Custom equality without a hash: one bucket keeps lookups correct.
    return keys_.equal ? 0 : reinterpret_cast<CFHashCode>(key);
  }
  bool keysEqual(const void* a, const void* b) const { return keys_.equal ? keys_.equal(a, b) != 0 : a == b; }

  // Drop removed entries once they are the majority, keeping the order of the rest. The
  // new entries and index are built aside and swapped in whole: without the memory for
  // them the dictionary stays as it is, sparse but whole.
  void compactIfSparse() {
    // Fewer than 16 slots are left alone. With 16 slots, 9 live entries stay as they are (18 >
    // 16), while 8 lead to a rebuild.
    if (entries_.size() < 16 || static_cast<size_t>(count_) * 2 > entries_.size()) return;
    cf::guarded([&] {
      std::vector<Entry> live;
      live.reserve(static_cast<size_t>(count_));
      for (const Entry& entry : entries_)
        if (entry.live) live.push_back(entry);
      std::unordered_multimap<CFHashCode, size_t> index;
      // Positions shift when the gaps close: live entries at 1, 4 and 9 become 0, 1 and 2, so
      // every key is hashed again into a new index.
      for (size_t i = 0; i < live.size(); ++i) index.emplace(hashOf(live[i].key), i);
      entries_.swap(live);
      index_.swap(index);
    });
  }

  // Includes removed slots, so its size can exceed count_.
  std::vector<Entry> entries_;
  // Maps a key's hash to its position in entries_, with one record per live entry. A multimap,
  // because distinct keys may collide.
  std::unordered_multimap<CFHashCode, size_t> index_;
  CFDictionaryKeyCallBacks keys_{0, nullptr, nullptr, nullptr, nullptr, nullptr};
  CFDictionaryValueCallBacks values_{0, nullptr, nullptr, nullptr, nullptr};
  CFIndex count_ = 0;
  bool mutable_;
  CFIndex capacity_;
};

Dictionary* dictionaryOf(CFTypeRef ref) {
  return cf::as<Dictionary>(ref, cf::kTypeDictionary);
}
// Null for an immutable dictionary, which makes the modifying functions below silently do nothing
// on one.
Dictionary* mutableDictionaryOf(CFMutableDictionaryRef ref) {
  Dictionary* dictionary = dictionaryOf(ref);
  return dictionary && dictionary->isMutable() ? dictionary : nullptr;
}

// Put key and value into a dictionary under construction: a later duplicate key
// replaces the earlier value. False when memory runs out.
bool put(Dictionary* dictionary, const void* key, const void* value) {
  // Keys a, b, a with values 1, 2, 3 give a=3, b=2, with a still first.
  if (const auto* found = dictionary->find(key)) {
    dictionary->replace(found, value);
    return true;
  }
  return dictionary->add(key, value);
}

// The cast goes through the Object base, so the ref carries the base's address. Null stays null,
// so callers can pass on a failed make or copyOf unchecked.
CFMutableDictionaryRef toRef(Dictionary* dictionary) {
  return reinterpret_cast<CFMutableDictionaryRef>(static_cast<cf::Object*>(dictionary));
}

// A new dictionary holding source's entries, with source's callbacks.
Dictionary* copyOf(CFAllocatorRef allocator, const Dictionary* source, bool isMutable, CFIndex capacity) {
  Dictionary* copy = cf::make<Dictionary>(allocator, &source->keyCallBacks(), &source->valueCallBacks(),
                                          isMutable, capacity);
  if (!copy) return nullptr;
  bool ok = true;
  source->forEach([&](const void* key, const void* value) {
    // add() without a lookup is enough, as the source's keys are already distinct under the same
    // callbacks. forEach cannot stop early, so after a failure the remaining entries are skipped.
    if (ok) ok = copy->add(key, value);
  });
  if (!ok) {
    // Dropping the only reference destroys the partial copy, and its destructor releases the
    // entries added so far.
    CFRelease(toRef(copy));
    return nullptr;
  }
  return copy;
}

}  // namespace

const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks = {
    0, typeRetain, typeRelease, typeCopyDescription, typeEqual, typeHash};
// Differs from the set above only in how a key is taken. Use it when keys may be mutable strings:
// a key merely retained and then changed would no longer match the hash it was filed under.
const CFDictionaryKeyCallBacks kCFCopyStringDictionaryKeyCallBacks = {
    0, copyStringRetain, typeRelease, typeCopyDescription, typeEqual, typeHash};
const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks = {0, typeRetain, typeRelease,
                                                                    typeCopyDescription, typeEqual};

CFTypeID CFDictionaryGetTypeID(void) {
  return cf::kTypeDictionary;
}

CFDictionaryRef CFDictionaryCreate(CFAllocatorRef allocator, const void** keys, const void** values,
                                   CFIndex numValues, const CFDictionaryKeyCallBacks* keyCallBacks,
                                   const CFDictionaryValueCallBacks* valueCallBacks) {
  // Null arrays are accepted when numValues is 0, which gives an empty dictionary.
  if (numValues < 0 || (numValues > 0 && (!keys || !values))) return nullptr;
  Dictionary* dictionary = cf::make<Dictionary>(allocator, keyCallBacks, valueCallBacks, false, 0);
  if (!dictionary) return nullptr;
  for (CFIndex i = 0; i < numValues; ++i) {
    if (!put(dictionary, keys[i], values[i])) {
      CFRelease(toRef(dictionary));
      return nullptr;
    }
  }
  return toRef(dictionary);
}

CFDictionaryRef CFDictionaryCreateCopy(CFAllocatorRef allocator, CFDictionaryRef theDict) {
  const Dictionary* source = dictionaryOf(theDict);
  return source ? toRef(copyOf(allocator, source, false, 0)) : nullptr;
}

CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef allocator, CFIndex capacity,
                                                 const CFDictionaryKeyCallBacks* keyCallBacks,
                                                 const CFDictionaryValueCallBacks* valueCallBacks) {
  if (capacity < 0) return nullptr;
  return toRef(cf::make<Dictionary>(allocator, keyCallBacks, valueCallBacks, true, capacity));
}

CFMutableDictionaryRef CFDictionaryCreateMutableCopy(CFAllocatorRef allocator, CFIndex capacity,
                                                     CFDictionaryRef theDict) {
  const Dictionary* source = dictionaryOf(theDict);
  // A limit below the current count is refused: three entries with capacity 2 give null, while
  // capacity 3 gives a copy that is full from the start.
  if (!source || capacity < 0 || (capacity > 0 && capacity < source->count())) return nullptr;
  return toRef(copyOf(allocator, source, true, capacity));
}

CFIndex CFDictionaryGetCount(CFDictionaryRef theDict) {
  const Dictionary* dictionary = dictionaryOf(theDict);
  return dictionary ? dictionary->count() : 0;
}

// The value is returned without a retain, so it lasts only as long as something holds it. Null can
// mean an absent key or a stored null; CFDictionaryGetValueIfPresent tells them apart.
const void* CFDictionaryGetValue(CFDictionaryRef theDict, const void* key) {
  const Dictionary* dictionary = dictionaryOf(theDict);
  if (!dictionary) return nullptr;
  const auto* found = dictionary->find(key);
  return found ? found->value : nullptr;
}

Boolean CFDictionaryGetValueIfPresent(CFDictionaryRef theDict, const void* key, const void** value) {
  const Dictionary* dictionary = dictionaryOf(theDict);
  if (!dictionary) return false;
  const auto* found = dictionary->find(key);
  // The caller's *value is left untouched when the key is absent.
  if (!found) return false;
  if (value) *value = found->value;
  return true;
}

Boolean CFDictionaryContainsKey(CFDictionaryRef theDict, const void* key) {
  return CFDictionaryGetValueIfPresent(theDict, key, nullptr);
}

// Each array passed must have room for CFDictionaryGetCount items; either may be null. Removed
// slots do not advance i, so keys[i] and values[i] belong together with no gaps.
void CFDictionaryGetKeysAndValues(CFDictionaryRef theDict, const void** keys, const void** values) {
  const Dictionary* dictionary = dictionaryOf(theDict);
  if (!dictionary) return;
  CFIndex i = 0;
  dictionary->forEach([&](const void* key, const void* value) {
    if (keys) keys[i] = key;
    if (values) values[i] = value;
    ++i;
  });
}

void CFDictionarySetValue(CFMutableDictionaryRef theDict, const void* key, const void* value) {
  Dictionary* dictionary = mutableDictionaryOf(theDict);
  if (!dictionary) return;
  // The limit applies only to new keys: a full dictionary still takes a new value for a key it
  // has, but ignores an unknown one. Running out of memory in add() is not reported either.
  if (const auto* found = dictionary->find(key)) {
    dictionary->replace(found, value);
  } else if (!dictionary->full()) {
    dictionary->add(key, value);
  }
}

void CFDictionaryAddValue(CFMutableDictionaryRef theDict, const void* key, const void* value) {
  Dictionary* dictionary = mutableDictionaryOf(theDict);
  // A key already present keeps its old value, unlike in CFDictionarySetValue.
  if (!dictionary || dictionary->full() || dictionary->find(key)) return;
  dictionary->add(key, value);
}

void CFDictionaryReplaceValue(CFMutableDictionaryRef theDict, const void* key, const void* value) {
  Dictionary* dictionary = mutableDictionaryOf(theDict);
  if (!dictionary) return;
  if (const auto* found = dictionary->find(key)) dictionary->replace(found, value);
}

void CFDictionaryRemoveValue(CFMutableDictionaryRef theDict, const void* key) {
  Dictionary* dictionary = mutableDictionaryOf(theDict);
  if (!dictionary) return;
  // The key is not read after find(), so it may be the dictionary's own stored key, which remove()
  // can destroy.
  if (const auto* found = dictionary->find(key)) dictionary->remove(found);
}

void CFDictionaryRemoveAllValues(CFMutableDictionaryRef theDict) {
  if (Dictionary* dictionary = mutableDictionaryOf(theDict)) dictionary->clear();
}
