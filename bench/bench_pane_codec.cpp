// bench_pane_codec.cpp - the special-character codec (encode, then decode the result)
// on mixed text, 41% of it special characters, next to its baseline: a plain C++ loop
// over the same UTF-16 units that escapes and unescapes them into buffers allocated once,
// before the loop, and written through pointers.
// Sizes 1, 4, 16 and 32 MiB of UTF-16 text (past the caches); bytes_per_second counts
// the source's bytes. Ratios printed at the end: the codec's time over the loop's (goal
// at most 1.0, and at least 150 MB/s), and each size's time over 1 MiB's (linear: 4x,
// 16x, 32x; goal for 16 MiB at most 17x).
#include <CoreFoundation/CoreFoundation.h>
#include <benchmark/benchmark.h>
#include <cfref/CFRef.h>

#include <random>
#include <string>

#include "BenchRatio.h"
#include "SpecialCharacters.h"

namespace {

// About 41% special characters among letters, digits and brackets-like hex.
std::u16string MixedText(size_t bytes) {
  const char16_t special[] = u" ',<=>";
  const char16_t plain[] = u"abcdefghijklmnopqrstuvwxyzABCDEF0123456789";
  std::mt19937 random(41);
  std::u16string text(bytes / 2, u'a');
  for (char16_t& c : text)
    c = random() % 100 < 41 ? special[random() % 6] : plain[random() % (std::size(plain) - 1)];
  return text;
}

void BM_Codec(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(state.range(0));
  std::u16string text = MixedText(bytes);
  auto source = cf::CFRef<CFStringRef>::adopt(CFStringCreateWithCharacters(
      nullptr, reinterpret_cast<const UniChar*>(text.data()), static_cast<CFIndex>(text.size())));
  for (auto _ : state) {
    auto encoded = cf::CFRef<CFStringRef>::adopt(encodeSpecialCharacters(source.get()));
    auto decoded = cf::CFRef<CFStringRef>::adopt(decodeSpecialCharacters(encoded.get()));
    benchmark::DoNotOptimize(CFStringGetLength(decoded.get()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

// The baseline: one loop each way, into buffers made once for every round (the encoded
// text is at most four units a unit), written through pointers.
void BM_PlainLoop(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(state.range(0));
  std::u16string text = MixedText(bytes);
  static const char16_t kHex[] = u"0123456789ABCDEF";
  std::u16string encoded(text.size() * 4, u'\0'), decoded(text.size(), u'\0');
  for (auto _ : state) {
    char16_t* out = encoded.data();
    for (char16_t c : text) {
      if (c == ' ' || c == '\'' || c == ',' || c == '<' || c == '=' || c == '>') {
        out[0] = u'<';
        out[1] = kHex[c >> 4];
        out[2] = kHex[c & 15];
        out[3] = u'>';
        out += 4;
      } else {
        *out++ = c;
      }
    }
    const char16_t* in = encoded.data();
    const char16_t* end = out;
    char16_t* back = decoded.data();
    while (in < end) {
      if (in[0] == '<' && end - in >= 4 && in[3] == '>') {
        int code = (in[1] - '0') * 16 + (in[2] >= 'A' ? in[2] - 'A' + 10 : in[2] - '0');
        *back++ = static_cast<char16_t>(code);
        in += 4;
      } else {
        *back++ = *in++;
      }
    }
    benchmark::DoNotOptimize(back);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

constexpr int64_t kMiB = 1 << 20;
BENCHMARK(BM_Codec)->Arg(kMiB)->Arg(4 * kMiB)->Arg(16 * kMiB)->Arg(32 * kMiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoop)
    ->Arg(kMiB)
    ->Arg(4 * kMiB)
    ->Arg(16 * kMiB)
    ->Arg(32 * kMiB)
    ->Unit(benchmark::kMillisecond);

BENCHRATIO_COMPARE("BM_Codec/1048576", "BM_PlainLoop/1048576", "at most 1.0");
BENCHRATIO_COMPARE("BM_Codec/4194304", "BM_PlainLoop/4194304", "at most 1.0");
BENCHRATIO_COMPARE("BM_Codec/16777216", "BM_PlainLoop/16777216", "at most 1.0");
BENCHRATIO_COMPARE("BM_Codec/33554432", "BM_PlainLoop/33554432", "at most 1.0");
BENCHRATIO_COMPARE("BM_Codec/4194304", "BM_Codec/1048576", "about 4 (linear)");
BENCHRATIO_COMPARE("BM_Codec/16777216", "BM_Codec/1048576", "at most 17 (linear)");
BENCHRATIO_COMPARE("BM_Codec/33554432", "BM_Codec/1048576", "about 32 (linear)");

}  // namespace

BENCHRATIO_MAIN();
