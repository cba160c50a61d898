// PPDSealLine.h - the seal key's public half as a line of a queue's PPD:
//   *KVSealKey: "<base64>"
// which the dialog reads to seal the PIN and the filter reads to know that PINs of the
// queue come sealed.
#pragma once

#include <string>

#include "SealBox.h"

namespace kvseal {

// The PPD keyword (without its '*').
inline constexpr const char* kSealKeyKeyword = "KVSealKey";

// 'SealKeyLine()' - `*KVSealKey: "<base64>"` (no line end).
std::string SealKeyLine(const Key& publicKey);

// 'WithSealKeyLine()' - The PPD's text with line in place of its *KVSealKey line(s), or
// added at the end when it has none; every other byte kept.
std::string WithSealKeyLine(const std::string& ppdText, const std::string& line);

// 'AddSealKeyToPPD()' - Rewrite the PPD at path with the key's line, through a new file
// beside it that keeps the PPD's mode and owner. False with error when it cannot be done.
bool AddSealKeyToPPD(const std::string& path, const Key& publicKey, std::string& error);

}  // namespace kvseal
