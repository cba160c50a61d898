// fuzz_sealed_pin.cpp - arbitrary bytes as the job password of a Confidential job on a
// queue with a seal key, as the filter gets it from cupsd. The promise: only a box sealed
// for the server's key opens, to exactly what was sealed; anything else fails closed with
// one of two fixed ERROR lines (so nothing of the value is in it), and nothing of the
// value is kept.
//
// Input: a mode byte, then the value. Mode even: the value is the job password. Mode odd:
// the value is a PIN, sealed for the server's key; the box must open to it, and the box
// with one of its characters changed (the next byte says which) must not open to it.
#include <SealBox.h>
#include <SealKeyFile.h>
#include <SealedPIN.h>

#include <cstdint>
#include <string>

#include "FuzzSupport.h"

namespace {

struct ServerKey {
  ServerKey() {
    path = kvseal::SealKeyPath(fuzz::WorkDir());
    std::string error;
    fuzz::Check(kvseal::MakeKeyPair(pair) && kvseal::WriteSealKeyFile(path, pair, error), "the key file");
    text = kvseal::KeyText(pair.publicKey);
  }
  kvseal::KeyPair pair;
  std::string path, text;
};

const ServerKey& Key() {
  static ServerKey key;
  return key;
}

// The two messages of a value that does not open: told for a value that was never sealed
// and for a box sealed for another key. They name nothing of the value, so every failing
// value gets one of them, word for word.
struct ClosedMessages {
  ClosedMessages() {
    kvfilter::JobRouting clear{"JRConf", "alice", "2463", "t"};
    kvfilter::OpenSealedPIN(Key().text, Key().path, clear, notABox);
    kvseal::KeyPair other;
    fuzz::Check(kvseal::MakeKeyPair(other), "another key");
    kvfilter::JobRouting foreign{"JRConf", "alice", kvseal::SealText("2463", other.publicKey), "t"};
    kvfilter::OpenSealedPIN(Key().text, Key().path, foreign, doesNotOpen);
  }
  std::string notABox, doesNotOpen;
};

// 'ExpectClosed()' - The job failed closed, kept nothing of the value, and said so in one
// of the two fixed lines.
void ExpectClosed(bool opened, const kvfilter::JobRouting& routing, const std::string& message) {
  static const ClosedMessages messages;
  fuzz::Check(!opened, "a value not sealed for the key opened");
  fuzz::Check(routing.pin.empty(), "the value was kept");
  fuzz::Check(message == messages.notABox || message == messages.doesNotOpen,
              "the message is one of the two fixed ERROR lines");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const ServerKey& key = Key();
  const bool sealMode = data[0] & 1;
  std::string value(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string message;

  if (!sealMode) {
    kvfilter::JobRouting routing{"JRConf", "alice", value, "t"};
    bool opened = kvfilter::OpenSealedPIN(key.text, key.path, routing, message);
    // An empty job password is the PIN rule's failure, not the box's.
    if (!value.empty()) ExpectClosed(opened, routing, message);
    return 0;
  }

  if (value.empty()) return 0;
  const size_t changeAt = value.size() > 1 ? static_cast<unsigned char>(value[0]) : 0;
  std::string box = kvseal::SealText(value, key.pair.publicKey);
  fuzz::Check(!box.empty(), "the value was sealed");
  kvfilter::JobRouting routing{"JRConf", "alice", box, "t"};
  fuzz::Check(kvfilter::OpenSealedPIN(key.text, key.path, routing, message), "the box opened");
  fuzz::Check(routing.pin == value, "the box opened to what was sealed");

  std::string changed = box;
  size_t at = changeAt % changed.size();
  changed[at] = changed[at] == 'A' ? 'B' : 'A';
  kvfilter::JobRouting tampered{"JRConf", "alice", changed, "t"};
  message.clear();
  bool opened = kvfilter::OpenSealedPIN(key.text, key.path, tampered, message);
  // A change to the final padding's unused bits may decode to the same bytes.
  if (opened) {
    fuzz::Check(tampered.pin == value, "a changed box opened to something else");
  } else {
    ExpectClosed(opened, tampered, message);
  }
  return 0;
}
