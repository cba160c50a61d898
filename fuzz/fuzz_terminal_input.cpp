// fuzz_terminal_input.cpp - arbitrary bytes typed at the terminal, through the decoder
// that the terminal's key reader feeds a byte at a time (a byte that breaks a sequence is
// fed again as new input). Oracle: every character is a Unicode scalar value, the
// characters' own UTF-8 is found in the input in order (nothing is made up), each byte is
// fed at most twice, and input that iconv takes as UTF-8 is decoded exactly as iconv
// decodes it, with no refusal.
#include <cfref/Utf8.h>
#include <iconv.h>

#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "TerminalInput.h"

namespace {

// 'ReferenceDecode()' - The input as UTF-32 by iconv; false when iconv refuses it.
bool ReferenceDecode(std::string_view bytes, std::u32string& out) {
  static iconv_t converter = iconv_open("UTF-32LE", "UTF-8");
  fuzz::Check(converter != reinterpret_cast<iconv_t>(-1), "iconv converts UTF-8");
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  std::string input(bytes);
  std::string output(input.size() * 4 + 4, '\0');
  char* in = input.data();
  char* outPtr = output.data();
  size_t inLeft = input.size(), outLeft = output.size();
  if (iconv(converter, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
    return false;
  size_t count = (output.size() - outLeft) / 4;
  out.clear();
  for (size_t i = 0; i < count; ++i) {
    const auto* unit = reinterpret_cast<const unsigned char*>(output.data() + 4 * i);
    out +=
        static_cast<char32_t>(unit[0] | unit[1] << 8 | unit[2] << 16 | static_cast<uint32_t>(unit[3]) << 24);
  }
  return true;
}

void Run(std::string_view bytes) {
  host::Utf8Decoder decoder;
  std::u32string decoded;
  std::string reencoded;
  size_t refusals = 0, feeds = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    fuzz::Check(++feeds <= 2 * bytes.size(), "each byte is fed at most twice");
    host::Utf8Decoder::Step step = decoder.feed(static_cast<unsigned char>(bytes[i]));
    if (step.kind == host::Utf8Decoder::Step::Invalid) {
      ++refusals;
      if (step.again) --i;
      continue;
    }
    if (step.kind != host::Utf8Decoder::Step::Character) continue;
    char32_t c = step.character;
    fuzz::Check(c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF), "a character is a Unicode scalar value");
    decoded += c;
    cf::utf::AppendUtf8(reencoded, c);
  }
  // Nothing made up: the characters' bytes stand in the input in order.
  size_t at = 0;
  for (char byte : reencoded) {
    at = bytes.find(byte, at);
    fuzz::Check(at != std::string_view::npos, "a decoded character's bytes are in the input");
    ++at;
  }
  std::u32string reference;
  if (ReferenceDecode(bytes, reference)) {
    fuzz::Check(refusals == 0 && !decoder.pending(), "valid UTF-8 is never refused");
    fuzz::Check(decoded == reference, "valid UTF-8 decodes as iconv decodes it");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Run(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
