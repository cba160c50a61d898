// bench_cf_strings.cpp - find-and-replace and appends, each next to a baseline on plain
// std::u16string, at 1, 4, 16 and 32 MiB of UTF-16 text (bytes_per_second counts bytes,
// two a unit), and the peak memory of replacing every unit of a 64 MiB string. Ratios
// printed at the end: each against its baseline at the same size, and each size against
// 1 MiB (linear: about 4, 16 and 32).
#include <CoreFoundation/CoreFoundation.h>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "BenchRatio.h"

// The replacements below pair malloc with free themselves.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Every operator new of the process, the platform library's included, is counted here,
// so that a benchmark can read the peak of bytes in use.
namespace {
std::atomic<size_t> gInUse{0}, gPeak{0};
}  // namespace

void* operator new(size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  size_t now = gInUse += malloc_usable_size(p);
  for (size_t peak = gPeak; now > peak && !gPeak.compare_exchange_weak(peak, now);) {
  }
  return p;
}
void* operator new[](size_t size) {
  return operator new(size);
}
void operator delete(void* p) noexcept {
  if (!p) return;
  gInUse -= malloc_usable_size(p);
  std::free(p);
}
void operator delete[](void* p) noexcept {
  operator delete(p);
}
void operator delete(void* p, size_t) noexcept {
  operator delete(p);
}
void operator delete[](void* p, size_t) noexcept {
  operator delete(p);
}

namespace {

constexpr int64_t kMiB = 1 << 20;

// About bytes of UTF-16 text, a quarter of it escapes of the special-character codec.
std::u16string EscapedText(size_t bytes) {
  static const char16_t kPiece[] = u"ab<20>cd<3C>ef<2C>gh<3E>ijklmnopq";  // 32 units
  std::u16string text;
  text.reserve(bytes / 2 + 32);
  while (text.size() * 2 < bytes) text += kPiece;
  return text;
}

CFStringRef StringOf(const std::u16string& text) {
  return CFStringCreateWithCharacters(nullptr, reinterpret_cast<const UniChar*>(text.data()),
                                      static_cast<CFIndex>(text.size()));
}

const char16_t* const kEscapes[][2] = {{u"<20>", u" "}, {u"<27>", u"'"}, {u"<2C>", u","},
                                       {u"<3D>", u"="}, {u"<3C>", u"<"}, {u"<3E>", u">"}};

void BM_ReplaceAllEscapes(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(state.range(0));
  CFStringRef source = StringOf(EscapedText(bytes));
  CFStringRef pairs[6][2];
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 2; ++j) pairs[i][j] = StringOf(kEscapes[i][j]);
  for (auto _ : state) {
    state.PauseTiming();
    CFMutableStringRef work = CFStringCreateMutableCopy(nullptr, 0, source);
    state.ResumeTiming();
    CFIndex replaced = 0;
    for (const auto& pair : pairs)
      replaced += CFStringFindAndReplace(work, pair[0], pair[1], CFRangeMake(0, CFStringGetLength(work)),
                                         kCFCompareBackwards);
    benchmark::DoNotOptimize(replaced);
    state.PauseTiming();
    CFRelease(work);
    state.ResumeTiming();
  }
  for (auto& pair : pairs)
    for (CFStringRef s : pair) CFRelease(s);
  CFRelease(source);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

// The baseline: the same six passes over std::u16string, each building a new text.
void BM_ReplaceAllEscapesPlain(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(state.range(0));
  const std::u16string source = EscapedText(bytes);
  for (auto _ : state) {
    state.PauseTiming();
    std::u16string work = source;
    state.ResumeTiming();
    for (const auto& pair : kEscapes) {
      const std::u16string find = pair[0], with = pair[1];
      std::u16string out;
      out.reserve(work.size());
      size_t copied = 0;
      for (size_t at = work.find(find); at != std::u16string::npos; at = work.find(find, at + find.size())) {
        out.append(work, copied, at - copied).append(with);
        copied = at + find.size();
      }
      out.append(work, copied, std::u16string::npos);
      work.swap(out);
    }
    benchmark::DoNotOptimize(work.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

void BM_AppendCharacterByCharacter(benchmark::State& state) {
  const size_t units = static_cast<size_t>(state.range(0)) / 2;
  for (auto _ : state) {
    CFMutableStringRef text = CFStringCreateMutable(nullptr, 0);
    for (size_t i = 0; i < units; ++i) {
      UniChar c = static_cast<UniChar>('a' + i % 26);
      CFStringAppendCharacters(text, &c, 1);
    }
    benchmark::DoNotOptimize(CFStringGetLength(text));
    CFRelease(text);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_AppendStringByString(benchmark::State& state) {
  const size_t units = static_cast<size_t>(state.range(0)) / 2;
  for (auto _ : state) {
    CFMutableStringRef text = CFStringCreateMutable(nullptr, 0);
    for (size_t i = 0; i < units; ++i) CFStringAppend(text, CFSTR("x"));
    benchmark::DoNotOptimize(CFStringGetLength(text));
    CFRelease(text);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// The baseline of both appends: push_back on a std::u16string with its room reserved
// first, the way a C++ programmer who knows the length writes it.
void BM_AppendPlain(benchmark::State& state) {
  const size_t units = static_cast<size_t>(state.range(0)) / 2;
  for (auto _ : state) {
    std::u16string text;
    text.reserve(units);
    for (size_t i = 0; i < units; ++i) text.push_back(static_cast<char16_t>('a' + i % 26));
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// Replacing every unit of a 64 MiB string: the peak of bytes in use during the call over
// the input plus the output (goal: at most 1 plus a little).
void BM_ReplaceEveryUnitPeak(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(state.range(0));
  CFStringRef source = StringOf(std::u16string(bytes / 2, u'a'));
  double ratio = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CFMutableStringRef work = CFStringCreateMutableCopy(nullptr, 0, source);
    size_t before = gInUse;
    gPeak = before;
    state.ResumeTiming();
    benchmark::DoNotOptimize(
        CFStringFindAndReplace(work, CFSTR("a"), CFSTR("b"), CFRangeMake(0, CFStringGetLength(work)), 0));
    state.PauseTiming();
    ratio = static_cast<double>(gPeak - before + bytes) / static_cast<double>(2 * bytes);
    CFRelease(work);
    state.ResumeTiming();
  }
  CFRelease(source);
  state.counters["peak_MiB"] = ratio * 2 * static_cast<double>(bytes) / kMiB;
  state.counters["in_plus_out_MiB"] = 2.0 * static_cast<double>(bytes) / kMiB;
  state.counters["peak_ratio"] = ratio;
}

#define SIZES Arg(kMiB)->Arg(4 * kMiB)->Arg(16 * kMiB)->Arg(32 * kMiB)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_ReplaceAllEscapes)->SIZES;
BENCHMARK(BM_ReplaceAllEscapesPlain)->SIZES;
BENCHMARK(BM_AppendCharacterByCharacter)->SIZES;
BENCHMARK(BM_AppendStringByString)->SIZES;
BENCHMARK(BM_AppendPlain)->SIZES;
BENCHMARK(BM_ReplaceEveryUnitPeak)->Arg(64 * kMiB)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHRATIO_COMPARE("BM_ReplaceAllEscapes/1048576", "BM_ReplaceAllEscapesPlain/1048576",
                   "none set: for scale");
BENCHRATIO_COMPARE("BM_ReplaceAllEscapes/33554432", "BM_ReplaceAllEscapesPlain/33554432",
                   "none set: for scale");
BENCHRATIO_COMPARE("BM_ReplaceAllEscapes/4194304", "BM_ReplaceAllEscapes/1048576", "about 4 (linear)");
BENCHRATIO_COMPARE("BM_ReplaceAllEscapes/16777216", "BM_ReplaceAllEscapes/1048576", "about 16 (linear)");
BENCHRATIO_COMPARE("BM_ReplaceAllEscapes/33554432", "BM_ReplaceAllEscapes/1048576", "about 32 (linear)");
BENCHRATIO_COMPARE("BM_AppendCharacterByCharacter/1048576", "BM_AppendPlain/1048576",
                   "a few (one call each)");
BENCHRATIO_COMPARE("BM_AppendStringByString/1048576", "BM_AppendPlain/1048576", "at most 3");
BENCHRATIO_COMPARE("BM_AppendCharacterByCharacter/16777216", "BM_AppendCharacterByCharacter/1048576",
                   "about 16 (linear)");
BENCHRATIO_COMPARE("BM_AppendCharacterByCharacter/33554432", "BM_AppendCharacterByCharacter/1048576",
                   "about 32 (linear)");
BENCHRATIO_COMPARE("BM_AppendStringByString/33554432", "BM_AppendStringByString/1048576",
                   "about 32 (linear)");

}  // namespace

BENCHRATIO_MAIN();
