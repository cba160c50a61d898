// ScriptLines.h - a dialog script's lines, read with bounds, so that a script from a
// file or from standard input cannot make printdialog hold more than it should.
#pragma once

#include <cstddef>
#include <istream>
#include <string>

namespace host {

// Longest line of a script, and most bytes of a script in all.
inline constexpr size_t kMaxScriptLineBytes = 1024 * 1024;
inline constexpr size_t kMaxScriptBytes = 16u * 1024 * 1024;

enum class LineRead { Line, End, TooLong, TooMuch };

// 'ReadScriptLine()' - The next line of in, without its newline. total counts the bytes
// read so far; a line longer than kMaxScriptLineBytes (TooLong) or a script past
// kMaxScriptBytes (TooMuch) is read no further. End when nothing is left.
LineRead ReadScriptLine(std::istream& in, std::string& line, size_t& total);

// 'DescribeLineRead()' - What TooLong or TooMuch means, for the error event.
std::string DescribeLineRead(LineRead read);

}  // namespace host
