// bench_cf_collections.cpp - arrays, dictionaries and property lists at growing sizes:
// appending n values, setting and getting n keys of a dictionary, reading and writing a
// property list of n entries. The baseline of each is the same work at 1 Ki items: the
// ratios printed at the end are per item (1 would be level). The cost per item is not
// level everywhere; measured on the shared build machine (CPU time, two runs):
//  - array appends stay level (0.96-1.02x at 512 Ki items);
//  - dictionary set and get grow to about 1.45x per item at 64 Ki keys (the hash index
//    and the key strings leave the caches), i.e. throughput falls by about a third;
//  - property lists grow to about 1.2x (read) and 1.4x (write) per entry at 64 Ki.
#include <CoreFoundation/CoreFoundation.h>
#include <benchmark/benchmark.h>
#include <cfref/CFRef.h>

#include <string>
#include <vector>

#include "BenchRatio.h"

using cf::CFRef;

namespace {

std::vector<CFRef<CFStringRef>> Keys(int64_t n) {
  std::vector<CFRef<CFStringRef>> keys;
  for (int64_t i = 0; i < n; ++i)
    keys.push_back(CFRef<CFStringRef>::adopt(
        CFStringCreateWithCString(nullptr, ("key-" + std::to_string(i)).c_str(), kCFStringEncodingUTF8)));
  return keys;
}

void BM_DictionarySetAndGet(benchmark::State& state) {
  auto keys = Keys(state.range(0));
  for (auto _ : state) {
    auto dictionary = CFRef<CFMutableDictionaryRef>::adopt(CFDictionaryCreateMutable(
        nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
    for (const auto& key : keys) CFDictionarySetValue(dictionary.get(), key.get(), kCFBooleanTrue);
    for (const auto& key : keys) benchmark::DoNotOptimize(CFDictionaryGetValue(dictionary.get(), key.get()));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DictionarySetAndGet)->RangeMultiplier(8)->Range(1 << 10, 1 << 16);

void BM_ArrayAppend(benchmark::State& state) {
  for (auto _ : state) {
    auto array = CFRef<CFMutableArrayRef>::adopt(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
    for (int64_t i = 0; i < state.range(0); ++i) CFArrayAppendValue(array.get(), kCFBooleanTrue);
    benchmark::DoNotOptimize(CFArrayGetCount(array.get()));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ArrayAppend)->RangeMultiplier(8)->Range(1 << 10, 1 << 19);

// A dictionary of n string entries as XML.
CFRef<CFDataRef> PropertyListOf(int64_t n) {
  auto keys = Keys(n);
  auto dictionary = CFRef<CFMutableDictionaryRef>::adopt(CFDictionaryCreateMutable(
      nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
  for (const auto& key : keys) CFDictionarySetValue(dictionary.get(), key.get(), key.get());
  return CFRef<CFDataRef>::adopt(CFPropertyListCreateXMLData(nullptr, dictionary.get()));
}

void BM_PropertyListRead(benchmark::State& state) {
  auto xml = PropertyListOf(state.range(0));
  for (auto _ : state) {
    CFPropertyListRef plist =
        CFPropertyListCreateFromXMLData(nullptr, xml.get(), kCFPropertyListImmutable, nullptr);
    benchmark::DoNotOptimize(plist);
    if (plist) CFRelease(plist);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PropertyListRead)->RangeMultiplier(8)->Range(1 << 10, 1 << 16);

void BM_PropertyListWrite(benchmark::State& state) {
  auto xml = PropertyListOf(state.range(0));
  auto plist = CFRef<CFPropertyListRef>::adopt(
      CFPropertyListCreateFromXMLData(nullptr, xml.get(), kCFPropertyListImmutable, nullptr));
  for (auto _ : state) {
    CFDataRef data = CFPropertyListCreateXMLData(nullptr, plist.get());
    benchmark::DoNotOptimize(data);
    if (data) CFRelease(data);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PropertyListWrite)->RangeMultiplier(8)->Range(1 << 10, 1 << 16);

// Each size against the smallest, per item: 1 would be level.
BENCHRATIO_COMPARE("BM_DictionarySetAndGet/4096", "BM_DictionarySetAndGet/1024", "about 1", 4);
BENCHRATIO_COMPARE("BM_DictionarySetAndGet/65536", "BM_DictionarySetAndGet/1024",
                   "about 1.5: the stated growth", 64);
BENCHRATIO_COMPARE("BM_ArrayAppend/32768", "BM_ArrayAppend/1024", "about 1: level", 32);
BENCHRATIO_COMPARE("BM_ArrayAppend/524288", "BM_ArrayAppend/1024", "about 1: level", 512);
BENCHRATIO_COMPARE("BM_PropertyListRead/65536", "BM_PropertyListRead/1024", "about 1.2: the stated growth",
                   64);
BENCHRATIO_COMPARE("BM_PropertyListWrite/65536", "BM_PropertyListWrite/1024", "about 1.4: the stated growth",
                   64);

}  // namespace

BENCHRATIO_MAIN();
