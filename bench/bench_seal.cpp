// bench_seal.cpp - what sealing the PIN adds to a print: the dialog's side (the queue's
// key read from its PPD text, the PIN sealed) and the filter's (the server's key file
// read and checked, the box opened, as for every Confidential job; also with the queue's
// PPD read for its seal key, as the filter program does), each alone and both in a row.
// Goal: both together at most 1 ms (libsodium's box takes microseconds).
#include <SealBox.h>
#include <SealKeyFile.h>
#include <SealedPIN.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

constexpr const char* kPIN = "2463";

// A key pair in a key file of a temporary ServerRoot, for the whole run.
struct ServerKey {
  ServerKey() {
    char templ[] = "/tmp/bench_seal.XXXXXX";
    if (!mkdtemp(templ)) std::abort();
    folder = templ;
    path = kvseal::SealKeyPath(folder);
    std::string error;
    if (!kvseal::MakeKeyPair(pair) || !kvseal::WriteSealKeyFile(path, pair, error)) std::abort();
    text = kvseal::KeyText(pair.publicKey);
    ppd = folder + "/Office.ppd";
    std::filesystem::copy_file(SAMPLE_PPD, ppd);
    std::ofstream(ppd, std::ios::app) << "*KVSealKey: \"" << text << "\"\n";
  }
  ~ServerKey() { std::filesystem::remove_all(folder); }
  std::string folder, path, text, ppd;
  kvseal::KeyPair pair;
};

ServerKey& Key() {
  static ServerKey key;
  return key;
}

std::string Seal(const std::string& keyText) {
  kvseal::Key key{};
  if (!kvseal::KeyFromText(keyText, key)) std::abort();
  return kvseal::SealText(kPIN, key);
}

void Open(const std::string& box) {
  kvfilter::JobRouting routing{"JRConf", "alice", box, "Quarterly report"};
  std::string message;
  if (!kvfilter::OpenSealedPIN(Key().text, Key().path, routing, message) || routing.pin != kPIN) std::abort();
}

void BM_SealInTheDialog(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Seal(Key().text));
}
BENCHMARK(BM_SealInTheDialog)->Unit(benchmark::kMicrosecond);

void BM_OpenInTheFilter(benchmark::State& state) {
  const std::string box = Seal(Key().text);
  for (auto _ : state) Open(box);
}
BENCHMARK(BM_OpenInTheFilter)->Unit(benchmark::kMicrosecond);

void BM_OpenInTheFilterWithItsPPD(benchmark::State& state) {
  const std::string box = Seal(Key().text);
  for (auto _ : state) {
    kvfilter::JobRouting routing{"JRConf", "alice", box, "Quarterly report"};
    if (!kvfilter::OpenQueueSealedPIN(Key().ppd.c_str(), Key().folder.c_str(), routing, stderr) ||
        routing.pin != kPIN)
      std::abort();
  }
}
BENCHMARK(BM_OpenInTheFilterWithItsPPD)->Unit(benchmark::kMicrosecond);

void BM_SealThenOpen(benchmark::State& state) {
  for (auto _ : state) Open(Seal(Key().text));
  state.counters["goal_us"] = 1000;
}
BENCHMARK(BM_SealThenOpen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
