// JobLead.cpp - pstops' JCL block and header comments at the start of the input.
#include "JobLead.h"

#include <charconv>

#include "JobHeader.h"

namespace kvfilter {
namespace {

constexpr std::string_view kCopiesComment = "%RBINumCopies: ";

// 'TakeLine()' - The next line of text (without LF, nor a CR before it); text goes past
// it. False when text holds no whole line.
bool TakeLine(std::string_view& text, std::string_view& line) {
  size_t end = text.find('\n');
  if (end == std::string_view::npos) return false;
  line = text.substr(0, end);
  if (line.ends_with('\r')) line.remove_suffix(1);
  text.remove_prefix(end + 1);
  return true;
}

// 'IsPstopsOwnLine()' - The lines that pstops' JCL writer makes itself: the bare "@PJL"
// after the UEL, the job line and the user name (the job's CUPS user, which for a held
// job is not the name it is held under).
bool IsPstopsOwnLine(std::string_view line) {
  return line == "@PJL" || line.starts_with("@PJL JOB") || line.starts_with("@PJL SET USERNAME");
}

// 'ReadJCL()' - pstops' JCL block at the start of input into lead: jclBytes stays 0 when
// the input does not begin with one. False when more input could still make one.
bool ReadJCL(std::string_view input, bool atEnd, const QueueJCL& jcl, JobLead& lead) {
  if (!jcl.present()) return true;
  if (input.size() < kUEL.size()) return atEnd || !kUEL.starts_with(input);
  if (!input.starts_with(kUEL)) return true;
  std::string_view rest = input.substr(kUEL.size()), line;
  const std::string_view toPostScript = jcl.toPostScript;
  std::vector<std::string> kept;
  size_t dropped = 0;
  for (;;) {
    if (rest.starts_with(toPostScript)) {
      lead.jclBytes = input.size() - rest.size() + toPostScript.size();
      lead.keptLines = std::move(kept);
      lead.droppedLines = dropped;
      return true;
    }
    if (!TakeLine(rest, line)) return atEnd || input.size() >= kLeadBytes;
    if (IsPstopsOwnLine(line)) continue;
    if (jcl.optionLines.contains(line))
      kept.emplace_back(line);
    else
      ++dropped;
  }
}

// 'ReadCopies()' - pstops' copy count from the header comments that begin postScript. False
// when more input could still hold it.
bool ReadCopies(std::string_view postScript, bool atEnd, JobLead& lead) {
  std::string_view rest = postScript, line;
  if (!rest.starts_with("%!")) {
    // Not PostScript that pstops wrote, unless what there is could still begin it.
    return atEnd || rest.size() >= 2 || !std::string_view("%!").starts_with(rest);
  }
  while (TakeLine(rest, line)) {
    if (line == "%%EndComments" || !line.starts_with('%')) return true;
    if (!line.starts_with(kCopiesComment)) continue;
    std::string_view digits = line.substr(kCopiesComment.size());
    int copies = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), copies);
    if (error == std::errc() && end == digits.data() + digits.size() && copies >= 1 && copies <= kMaxCopies)
      lead.pstopsCopies = copies;
    return true;
  }
  return atEnd || postScript.size() >= kLeadBytes;
}

}  // namespace

JobLead ReadJobLead(std::string_view input, bool atEnd, const QueueJCL& jcl) {
  JobLead lead;
  if (input.size() >= kLeadBytes) atEnd = true;  // no more is looked at
  if (!ReadJCL(input, atEnd, jcl, lead)) return lead;
  lead.decided = ReadCopies(input.substr(lead.jclBytes), atEnd, lead);
  if (!lead.decided) lead = JobLead{};
  return lead;
}

}  // namespace kvfilter
