// fuzz_localized_formats.cpp - arbitrary texts as the translations of the pane's two
// formats (the PIN label and the PIN alert, whose arguments are the lowest and highest
// PIN characters and the PIN length): the pane is built, the alert is raised, and the
// Summary shows the label. A translation with conversions other than those arguments
// must never be used to read arguments that are not there. Never a crash, a leak or an
// object left alive.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"

namespace {

const char kStringsFile[] = "Contents/Resources/English.lproj/Localizable.strings";
const char kLabelKey[] = "\"PIN(####, %@-%@):\"";
const char kAlertKey[] = "\"Please enter a %@-digit PIN, using the numbers %@-%@.\"";
const char kSession[] =
    "click Confidential Print\ntype Ann\nkey tab\ntype 12\nprint\nsummary\nstate\ntype 34\nprint\n";

// 'Quoted()' - text as a quoted .strings value: valid UTF-8 kept, any other byte read as
// ISO Latin 1, quotes and backslashes escaped.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    bool whole = length > 1 && i + length <= text.size();
    for (size_t k = 1; whole && k < length; ++k)
      whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (whole) {
      out.append(text.substr(i, length));
      i += length - 1;
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out + "\"";
}

// 'StringsWith()' - The built English table with the two formats' translations replaced.
std::string StringsWith(std::string_view label, std::string_view alert) {
  static const std::string built = fuzz::BuiltBundleFile(kStringsFile);
  std::string table;
  size_t start = 0;
  while (start < built.size()) {
    size_t end = built.find('\n', start);
    if (end == std::string::npos) end = built.size();
    std::string_view line(built.data() + start, end - start);
    if (line.starts_with(kLabelKey))
      table += std::string(kLabelKey) + " = " + Quoted(label) + ";";
    else if (line.starts_with(kAlertKey))
      table += std::string(kAlertKey) + " = " + Quoted(alert) + ";";
    else
      table += line;
    table += '\n';
    start = end + 1;
  }
  return table;
}

void Run(std::string_view label, std::string_view alert) {
  fuzz::SetBundleCopyFile(kStringsFile, StringsWith(label, alert));
  host::HostOptions options;
  options.pluginsDir = fuzz::PlugInsCopy();
  options.languages = {"English"};
  fuzz::RunDialog(options, kSession);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartProcess();
  Run("PIN(####, %@-%@):", "%3$@ %1$@ %2$@");  // caches made once
  return 0;
}

// The input: the label's translation, a zero byte, the alert's (the same text when
// there is no zero byte).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t split = input.find('\0');
  if (split == std::string_view::npos)
    Run(input, input);
  else
    Run(input.substr(0, split), input.substr(split + 1));
  return 0;
}
