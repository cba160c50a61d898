// bench_cf_collections.cpp - arrays, dictionaries and property lists scale linearly:
// appending n values, building and querying a dictionary of n keys, and reading and
// writing a property list of n entries cost about n times one entry (the items-per-second
// figure stays about level across sizes).
#include <CoreFoundation/CoreFoundation.h>
#include <benchmark/benchmark.h>
#include <cfref/CFRef.h>

#include <string>
#include <vector>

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

}  // namespace

BENCHMARK_MAIN();
