// ScriptLines.cpp - bounded line reading from a stream buffer.
#include "ScriptLines.h"

#include "UserMessages.h"

namespace host {

// Takes bytes straight from the stream's buffer until a newline or a limit, and words the errors
// for the two limits. The caller keeps total from call to call, since it bounds the whole script.
LineRead ReadScriptLine(std::istream& in, std::string& line, size_t& total) {
  line.clear();
  std::streambuf* buffer = in.rdbuf();
  if (!buffer) return LineRead::End;
  bool any = false;
  for (int c; (c = buffer->sbumpc()) != std::char_traits<char>::eof();) {
    any = true;
    if (++total > kMaxScriptBytes) return LineRead::TooMuch;
    if (c == '\n') return LineRead::Line;
    if (line.size() >= kMaxScriptLineBytes) return LineRead::TooLong;
    line += static_cast<char>(c);
  }
  // A last line without a newline is still a Line; End means this call got no byte.
  return any ? LineRead::Line : LineRead::End;
}

std::string DescribeLineRead(LineRead read) {
  if (read == LineRead::TooLong)
    return Describe(Failure::InputTooLarge, {"the line", std::to_string(kMaxScriptLineBytes >> 20) + " MiB"});
  return Describe(Failure::InputTooLarge, {"the script", std::to_string(kMaxScriptBytes >> 20) + " MiB"});
}

}  // namespace host
