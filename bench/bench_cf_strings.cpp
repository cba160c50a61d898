// bench_cf_strings.cpp - shows that find-and-replace and appends are linear in the text's
// length: replacing every escape in 1 MiB and in 16 MiB of text, and appending up to
// 16 MiB one character at a time. The reported complexity should be O(N).
#include <CoreFoundation/CoreFoundation.h>
#include <benchmark/benchmark.h>

#include <string>

namespace {

// A text of about n characters, a quarter of it escapes of the special-character codec.
CFStringRef makeEscapedText(size_t n) {
  static const char kPiece[] = "ab<20>cd<3C>ef<2C>gh<3E>ijklmnopq";  // 32 characters
  std::string text;
  text.reserve(n + sizeof kPiece);
  while (text.size() < n) text += kPiece;
  return CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingASCII);
}

void BM_ReplaceAllEscapes(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  CFStringRef source = makeEscapedText(n);
  const CFStringRef escapes[][2] = {{CFSTR("<20>"), CFSTR(" ")}, {CFSTR("<27>"), CFSTR("'")},
                                    {CFSTR("<2C>"), CFSTR(",")}, {CFSTR("<3D>"), CFSTR("=")},
                                    {CFSTR("<3C>"), CFSTR("<")}, {CFSTR("<3E>"), CFSTR(">")}};
  for (auto _ : state) {
    state.PauseTiming();
    CFMutableStringRef work = CFStringCreateMutableCopy(nullptr, CFStringGetLength(source), source);
    state.ResumeTiming();
    CFIndex replaced = 0;
    for (const auto& pair : escapes)
      replaced += CFStringFindAndReplace(work, pair[0], pair[1], CFRangeMake(0, CFStringGetLength(work)),
                                         kCFCompareBackwards);
    benchmark::DoNotOptimize(replaced);
    state.PauseTiming();
    CFRelease(work);
    state.ResumeTiming();
  }
  CFRelease(source);
  state.SetComplexityN(static_cast<benchmark::IterationCount>(n));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}
BENCHMARK(BM_ReplaceAllEscapes)
    ->Arg(1 << 20)
    ->Arg(16 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_AppendCharacterByCharacter(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    CFMutableStringRef text = CFStringCreateMutable(nullptr, 0);
    for (size_t i = 0; i < n; ++i) {
      UniChar c = static_cast<UniChar>('a' + i % 26);
      CFStringAppendCharacters(text, &c, 1);
    }
    benchmark::DoNotOptimize(CFStringGetLength(text));
    CFRelease(text);
  }
  state.SetComplexityN(static_cast<benchmark::IterationCount>(n));
}
BENCHMARK(BM_AppendCharacterByCharacter)
    ->Arg(1 << 20)
    ->Arg(16 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_AppendStringByString(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    CFMutableStringRef text = CFStringCreateMutable(nullptr, 0);
    for (size_t i = 0; i < n; ++i) CFStringAppend(text, CFSTR("x"));
    benchmark::DoNotOptimize(CFStringGetLength(text));
    CFRelease(text);
  }
  state.SetComplexityN(static_cast<benchmark::IterationCount>(n));
}
BENCHMARK(BM_AppendStringByString)
    ->Arg(1 << 20)
    ->Arg(16 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
