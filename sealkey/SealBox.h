// SealBox.h - a secret sealed for one print server: an anonymous X25519 sealed box,
// carried as base64 text so that it survives every text path (an IPP octetString that
// cupsd hands its filters on the command line).
//
// Only the holder of the server's secret key opens a box; a box shows nothing of what it
// holds but its length.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kvseal {

inline constexpr size_t kKeyBytes = 32;
using Key = std::array<unsigned char, kKeyBytes>;

// The server's key pair; the secret half is wiped when the pair goes.
struct KeyPair {
  Key publicKey{};
  Key secretKey{};
  KeyPair() = default;
  KeyPair(const KeyPair&) = delete;
  KeyPair& operator=(const KeyPair&) = delete;
  ~KeyPair();
};

// 'InitializeSealing()' - Ready the cryptography library; false when it cannot start.
// Every other call does it first.
bool InitializeSealing();

// 'MakeKeyPair()' - A fresh key pair from the system's random source.
bool MakeKeyPair(KeyPair& pair);

// 'PublicKeyOf()' - The public key that belongs to a secret key.
bool PublicKeyOf(const Key& secretKey, Key& publicKey);

// 'KeyText()' - A key as base64 text (44 characters), the form of the PPD's *KVSealKey.
std::string KeyText(const Key& key);

// 'KeyFromText()' - A key from its base64 text; false for anything but exactly one key.
bool KeyFromText(std::string_view text, Key& key);

// 'SealText()' - secret sealed for publicKey, as base64 text; "" when it cannot be done.
// Each call gives another box (a fresh ephemeral key).
std::string SealText(std::string_view secret, const Key& publicKey);

enum class OpenStatus {
  Opened,      // secret holds what was sealed
  NotABox,     // not base64, or too short to be a box: a value that was never sealed
  DoesNotOpen  // a box, but not sealed for this key, or cut or changed on the way
};

// 'OpenSealedText()' - Open a box made by SealText with the server's key pair.
OpenStatus OpenSealedText(std::string_view text, const KeyPair& pair, std::string& secret);

// 'WipeText()' - Overwrite a string that held a secret, then empty it.
void WipeText(std::string& text);

}  // namespace kvseal
