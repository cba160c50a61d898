// QueueJCL.cpp - the PPD's JCL keys and the lines of its JCL options.
#include "QueueJCL.h"

#include "JobHeader.h"

// libcups marks its PPD API deprecated; the filter reads the PPD here and in QueuePPD.cpp.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace kvfilter {
namespace {

// What libcups's JCL writer puts after the UEL when the PPD's JCL is PJL.
constexpr std::string_view kPJLPrefix = "@PJL";

// 'AddLines()' - Each PJL line of code (lines end in LF, a CR before it dropped) but JOB
// lines, which pstops replaces with its own.
void AddLines(std::string_view code, std::set<std::string, std::less<>>& lines) {
  while (!code.empty()) {
    size_t end = code.find('\n');
    std::string_view line = code.substr(0, end);
    code = end == std::string_view::npos ? std::string_view() : code.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (IsPJLLine(line) && !line.starts_with("@PJL JOB")) lines.emplace(line);
  }
}

}  // namespace

bool IsPJLLine(std::string_view line) {
  if (!line.starts_with("@PJL ")) return false;
  for (char c : line)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

std::string QueueJCL::pstopsTrailer() const {
  // libcups's JCL writer: for a PJL end it clears the printer's display first.
  const std::string pjlEnd = std::string(kUEL) + std::string(kPJLPrefix);
  if (end.starts_with(pjlEnd)) return pjlEnd + "\n@PJL RDYMSG DISPLAY = \"\"\n" + end.substr(kUEL.size());
  return end;
}

QueueJCL ReadQueueJCL(ppd_file_t* ppd) {
  QueueJCL jcl;
  if (!ppd || !ppd->jcl_begin || !ppd->jcl_ps) return jcl;
  jcl.begin = ppd->jcl_begin;
  jcl.toPostScript = ppd->jcl_ps;
  jcl.end = ppd->jcl_end ? ppd->jcl_end : "";
  std::string_view begin = jcl.begin;
  if (begin.starts_with(kUEL)) begin.remove_prefix(kUEL.size());
  AddLines(begin, jcl.optionLines);
  for (ppd_option_t* option = ppdFirstOption(ppd); option; option = ppdNextOption(ppd)) {
    if (option->section != PPD_ORDER_JCL) continue;
    for (int c = 0; c < option->num_choices; ++c)
      if (option->choices[c].code) AddLines(option->choices[c].code, jcl.optionLines);
  }
  return jcl;
}

}  // namespace kvfilter
