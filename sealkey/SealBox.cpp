// SealBox.cpp - sealed boxes through libsodium (crypto_box_seal), base64 through its
// constant-time codec.
#include "SealBox.h"

#include <sodium.h>

#include <vector>

namespace kvseal {
namespace {

// Converts keys and secrets between raw bytes and base64 text, and seals and opens the secrets.
// SealText encrypts and then encodes; OpenSealedText decodes, checks the length and then decrypts.
// The functions that use keys or boxes call InitializeSealing themselves, so callers need no set
// order. Encoder and decoder share this one variant, or neither could read the other's text.
constexpr int kBase64 = sodium_base64_VARIANT_ORIGINAL;

// 'DecodeBase64()' - The bytes of base64 text; false when the text is not base64 as a
// whole (no blanks or other characters are skipped).
bool DecodeBase64(std::string_view text, std::vector<unsigned char>& bytes) {
  // Four characters give at most three bytes, and the added 3 covers the rounding: 44 characters
  // get room for 36.
  bytes.resize(text.size() / 4 * 3 + 3);
  size_t length = 0;
  const char* end = nullptr;
  // Given an end pointer, the codec reports success even when it stops at a foreign character, so
  // end must be compared too.
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length, &end,
                        kBase64) != 0 ||
      end != text.data() + text.size())
    return false;
  bytes.resize(length);
  return true;
}

std::string EncodeBase64(const unsigned char* bytes, size_t length) {
  // The length includes the NUL: 45 for a 32-byte key, trimmed to 44.
  std::string text(sodium_base64_encoded_len(length, kBase64), '\0');
  sodium_bin2base64(text.data(), text.size(), bytes, length, kBase64);
  text.resize(text.size() - 1);  // the codec's terminating NUL
  return text;
}

}  // namespace

KeyPair::~KeyPair() {
  // A plain memset on a dying object could be optimized away.
  sodium_memzero(secretKey.data(), secretKey.size());
}

bool InitializeSealing() {
  // sodium_init returns 1 when already started, so repeated calls succeed.
  return sodium_init() >= 0;
}

bool MakeKeyPair(KeyPair& pair) {
  return InitializeSealing() && crypto_box_keypair(pair.publicKey.data(), pair.secretKey.data()) == 0;
}

bool PublicKeyOf(const Key& secretKey, Key& publicKey) {
  return InitializeSealing() && crypto_scalarmult_base(publicKey.data(), secretKey.data()) == 0;
}

std::string KeyText(const Key& key) {
  return InitializeSealing() ? EncodeBase64(key.data(), key.size()) : std::string();
}

bool KeyFromText(std::string_view text, Key& key) {
  std::vector<unsigned char> bytes;
  // key is left untouched unless exactly 32 bytes were decoded.
  if (!InitializeSealing() || !DecodeBase64(text, bytes) || bytes.size() != key.size()) return false;
  std::copy(bytes.begin(), bytes.end(), key.begin());
  return true;
}

std::string SealText(std::string_view secret, const Key& publicKey) {
  if (!InitializeSealing()) return "";
  std::vector<unsigned char> box(crypto_box_SEALBYTES + secret.size());
  if (crypto_box_seal(box.data(), reinterpret_cast<const unsigned char*>(secret.data()), secret.size(),
                      publicKey.data()) != 0)
    return "";
  return EncodeBase64(box.data(), box.size());
}

OpenStatus OpenSealedText(std::string_view text, const KeyPair& pair, std::string& secret) {
  std::vector<unsigned char> box;
  // A box of exactly crypto_box_SEALBYTES would hold an empty secret and counts as NotABox.
  if (!InitializeSealing() || !DecodeBase64(text, box) || box.size() <= crypto_box_SEALBYTES)
    return OpenStatus::NotABox;
  std::string opened(box.size() - crypto_box_SEALBYTES, '\0');
  if (crypto_box_seal_open(reinterpret_cast<unsigned char*>(opened.data()), box.data(), box.size(),
                           pair.publicKey.data(), pair.secretKey.data()) != 0)
    return OpenStatus::DoesNotOpen;
  // The old contents are wiped first, since assign may free their buffer; secret is unchanged on
  // the failing returns above.
  WipeText(secret);
  secret.assign(opened);
  WipeText(opened);
  return OpenStatus::Opened;
}

void WipeText(std::string& text) {
  if (!text.empty()) sodium_memzero(text.data(), text.size());
  text.clear();
}

}  // namespace kvseal
