// bench_pane_codec.cpp - the special-character codec (encode, then decode the result)
// on mixed text, 41% of it special characters, next to its baseline: a plain C++ loop
// over the same UTF-16 units that escapes and unescapes them into std::u16string.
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

// The baseline: one loop each way over std::u16string.
void BM_PlainLoop(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(state.range(0));
  std::u16string text = MixedText(bytes);
  static const char16_t kHex[] = u"0123456789ABCDEF";
  for (auto _ : state) {
    std::u16string encoded;
    encoded.reserve(text.size() * 2);
    for (char16_t c : text) {
      if (c == ' ' || c == '\'' || c == ',' || c == '<' || c == '=' || c == '>') {
        encoded += u'<';
        encoded += kHex[c >> 4];
        encoded += kHex[c & 15];
        encoded += u'>';
      } else {
        encoded += c;
      }
    }
    std::u16string decoded;
    decoded.reserve(encoded.size());
    for (size_t i = 0; i < encoded.size();) {
      if (encoded[i] == '<' && encoded.size() - i >= 4 && encoded[i + 3] == '>') {
        int code = (encoded[i + 1] - '0') * 16 +
                   (encoded[i + 2] >= 'A' ? encoded[i + 2] - 'A' + 10 : encoded[i + 2] - '0');
        decoded += static_cast<char16_t>(code);
        i += 4;
      } else {
        decoded += encoded[i++];
      }
    }
    benchmark::DoNotOptimize(decoded.data());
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
BENCHRATIO_COMPARE("BM_Codec/16777216", "BM_PlainLoop/16777216", "at most 1.0");
BENCHRATIO_COMPARE("BM_Codec/33554432", "BM_PlainLoop/33554432", "at most 1.0");
BENCHRATIO_COMPARE("BM_Codec/4194304", "BM_Codec/1048576", "about 4 (linear)");
BENCHRATIO_COMPARE("BM_Codec/16777216", "BM_Codec/1048576", "at most 17 (linear)");
BENCHRATIO_COMPARE("BM_Codec/33554432", "BM_Codec/1048576", "about 32 (linear)");

}  // namespace

BENCHRATIO_MAIN();
