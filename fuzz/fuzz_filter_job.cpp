// fuzz_filter_job.cpp - arbitrary bytes as a job for the printer's filter: the job's
// options (as cupsd passes them), its title and its document, on a queue with or without
// JCL keys (whose pstops header may begin the document). The promise: the copy of the
// document holds no UEL, whatever the document and however its reads fall; a job that is
// written holds exactly the header's and the trailer's UELs, and its header only whole
// "@PJL" lines, each ours or a line of the PPD's JCL options, one job line, one user name;
// pstops' copy count is rewritten in place and nothing else; every message is one line
// without control characters.
//
// Input: a byte (bits 0-5: chunk size - 1; bit 6: three copies; bit 7: the queue has JCL
// keys), options, NUL, title, NUL, document (missing parts are empty).
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "DocumentCopy.h"
#include "FilterJob.h"
#include "FuzzSupport.h"
#include "HeldTail.h"
#include "JobLead.h"
#include "PJLText.h"
#include "SetupCopies.h"
#include "UELRemover.h"
#include "Utf8Text.h"

namespace {

// 'TakePart()' - The bytes of rest up to the next NUL (all when none); rest goes past it.
std::string_view TakePart(std::string_view& rest) {
  size_t nul = rest.find('\0');
  std::string_view part = rest.substr(0, nul);
  rest = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);
  return part;
}

// 'CountUELs()' - Whole UELs in text.
size_t CountUELs(std::string_view text) {
  size_t count = 0;
  for (size_t at = 0; at < text.size(); ++at)
    if (kvfilter::HasUEL(text.substr(at, kvfilter::kUEL.size()))) ++count;
  return count;
}

void CheckCopy(std::string_view document, size_t chunk) {
  kvfilter::UELRemover whole, pieces;
  std::string wholeCopy, piecesCopy;
  whole.feed(document, wholeCopy);
  whole.finish(wholeCopy);
  for (size_t at = 0; at < document.size(); at += chunk) pieces.feed(document.substr(at, chunk), piecesCopy);
  pieces.finish(piecesCopy);
  fuzz::Check(!kvfilter::HasUEL(wholeCopy), "the copy holds no UEL");
  fuzz::Check(piecesCopy == wholeCopy && pieces.removed() == whole.removed(),
              "the reads do not change the copy");
  if (document.find('\x1b') == std::string_view::npos)
    fuzz::Check(wholeCopy == document && whole.removed() == 0, "a document without ESC passes unchanged");
}

// The JCL of a maker's PPD with JCL keys (tests/fixtures/ppd/KorvaneJCL.ppd).
kvfilter::QueueJCL FixtureJCL() {
  const std::string uel(kvfilter::kUEL);
  kvfilter::QueueJCL jcl;
  jcl.begin = uel + "@PJL JOB\n";
  jcl.toPostScript = "@PJL ENTER LANGUAGE = POSTSCRIPT \n";
  jcl.end = uel + "@PJL EOJ \n" + uel;
  jcl.optionLines = {"@PJL SET ECONOMODE=OFF", "@PJL SET ECONOMODE=ON"};
  return jcl;
}

// 'CheckStages()' - The lead, the held ending and the copy count rewrite: decided at the
// end, the same over any split, and changing only what they promise.
void CheckStages(std::string_view document, size_t chunk) {
  const kvfilter::QueueJCL jcl = FixtureJCL();
  kvfilter::JobLead lead = kvfilter::ReadJobLead(document, true, jcl);
  fuzz::Check(lead.decided && lead.jclBytes <= document.size(), "the lead is decided at the end");
  for (const std::string& line : lead.keptLines)
    fuzz::Check(jcl.optionLines.contains(line), "kept lines are the PPD's");
  kvfilter::JobLead part = kvfilter::ReadJobLead(document.substr(0, chunk), false, jcl);
  if (part.decided && chunk < document.size())
    fuzz::Check(part.jclBytes == lead.jclBytes && part.pstopsCopies == lead.pstopsCopies,
                "a lead decided early is the lead");

  kvfilter::SetupCopies whole(3), pieces(3);
  std::string wholeCopy, piecesCopy;
  whole.feed(document, wholeCopy);
  whole.finish(wholeCopy);
  for (size_t at = 0; at < document.size(); at += chunk) pieces.feed(document.substr(at, chunk), piecesCopy);
  pieces.finish(piecesCopy);
  fuzz::Check(piecesCopy == wholeCopy, "the reads do not change the copies' rewrite");
  fuzz::Check(wholeCopy.size() == document.size(), "the rewrite keeps the length");
  for (size_t i = 0; i < document.size(); ++i)
    fuzz::Check(wholeCopy[i] == document[i] || (document[i] == '3' && wholeCopy[i] == '1'),
                "the rewrite changes only the count");

  const std::string ending = jcl.pstopsTrailer();
  kvfilter::HeldTail tail(ending);
  std::string tailCopy;
  for (size_t at = 0; at < document.size(); at += chunk) tail.feed(document.substr(at, chunk), tailCopy);
  const bool left = tail.finish(tailCopy);
  fuzz::Check(left == document.ends_with(ending), "the ending is left out where it ends the input");
  fuzz::Check(tailCopy == document.substr(0, document.size() - (left ? ending.size() : 0)),
              "nothing else is left out");
}

void CheckText(std::string_view text) {
  std::string quoted = kvfilter::PJLQuotedText(text, kvfilter::kJobNameCharacters);
  size_t characters = 0;
  for (size_t at = 0; at < quoted.size(); ++characters) {
    char32_t c = 0;
    size_t length = routing::DecodeUtf8(quoted, at, c);
    fuzz::Check(length > 0, "quoted text is UTF-8");
    fuzz::Check(c >= 0x20 && c != '"' && c != 0x7F && !(c >= 0x80 && c <= 0x9F),
                "quoted text holds no control or quote");
    at += length;
  }
  fuzz::Check(characters <= kvfilter::kJobNameCharacters, "quoted text is cut");
  for (char c : kvfilter::MessageText(text))
    fuzz::Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "message text holds no control");
}

void CheckJob(const std::string& options, const std::string& title, std::string_view document, bool withJCL,
              int copies) {
  int in = memfd_create("document", MFD_CLOEXEC), out = memfd_create("job", MFD_CLOEXEC);
  fuzz::Check(in >= 0 && out >= 0, "memory files");
  std::string error;
  fuzz::Check(kvfilter::WriteAll(in, document, error) && lseek(in, 0, SEEK_SET) == 0, "the document written");

  cups_option_t* parsed = nullptr;
  int count = cupsParseOptions(options.c_str(), 0, &parsed);
  kvfilter::JobRouting routing = kvfilter::RoutingFromOptions(count, parsed, title.c_str(), "fuzz");
  cupsFreeOptions(count, parsed);
  routing.copies = copies;
  kvfilter::FilterQueue queue;
  if (withJCL) queue.jcl = FixtureJCL();
  char* messages = nullptr;
  size_t messagesSize = 0;
  std::FILE* messageFile = open_memstream(&messages, &messagesSize);
  fuzz::Check(messageFile != nullptr, "a message stream");
  int status = kvfilter::RunFilterJob(routing, queue, in, out, messageFile);
  std::fclose(messageFile);

  std::string job(static_cast<size_t>(lseek(out, 0, SEEK_END)), '\0');
  fuzz::Check(pread(out, job.data(), job.size(), 0) == static_cast<ssize_t>(job.size()), "the job read back");
  close(in);
  close(out);

  std::string_view lines(messages, messagesSize);
  for (size_t at = 0; at < lines.size();) {
    size_t end = lines.find('\n', at);
    fuzz::Check(end != std::string_view::npos, "every message ends its line");
    std::string_view line = lines.substr(at, end - at);
    fuzz::Check(line.starts_with("ERROR: ") || line.starts_with("WARNING: ") || line.starts_with("PAGE: ") ||
                    line.starts_with("INFO: "),
                "every message is a known kind");
    for (char c : line)
      fuzz::Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "one line, no control");
    at = end + 1;
  }
  free(messages);

  if (status != 0) {
    fuzz::Check(job.empty(), "a refused job writes nothing");
    return;
  }
  fuzz::Check(CountUELs(job) == 3, "the job holds only the header's and the trailer's UELs");
  size_t headerEnd = job.find("@PJL ENTER LANGUAGE=POSTSCRIPT\r\n");
  fuzz::Check(
      job.starts_with(std::string(kvfilter::kUEL) + "@PJL JOB NAME=\"") && headerEnd != std::string::npos,
      "the header begins and ends the PostScript job");
  std::string_view header =
      std::string_view(job).substr(kvfilter::kUEL.size(), headerEnd - kvfilter::kUEL.size());
  size_t userNames = 0, copyCounts = 0;
  for (size_t at = 0; at < header.size();) {
    size_t end = header.find("\r\n", at);
    fuzz::Check(end != std::string_view::npos, "header lines end in CR LF");
    std::string_view line = header.substr(at, end - at);
    fuzz::Check(line.starts_with("@PJL "), "every header line is a PJL command");
    for (char c : line) fuzz::Check(c != '\r' && c != '\n' && c != '\x1b', "no line break inside a command");
    // Ours, or a line of the PPD's JCL options.
    if (line.starts_with("@PJL SET USERNAME=\"")) ++userNames;
    if (line.starts_with("@PJL SET QTY=")) ++copyCounts;
    const bool ours = at == 0
                          ? line.starts_with("@PJL JOB NAME=\"")
                          : (line.starts_with("@PJL SET JOBNAME=\"") || line.starts_with("@PJL SET HOLD") ||
                             line.starts_with("@PJL SET USERNAME=\"") || line.starts_with("@PJL SET QTY="));
    fuzz::Check(ours || (withJCL && FixtureJCL().optionLines.contains(line)),
                "every header line is ours or the PPD's");
    fuzz::Check(at == 0 || !line.starts_with("@PJL JOB"), "one job line");
    at = end + 2;
  }
  fuzz::Check(userNames <= 1 && copyCounts <= 1, "one user name, one copy count");
  if (!kvfilter::IsHeldJob(routing)) fuzz::Check(copyCounts == 0, "no copy count for a job printed at once");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t chunk = static_cast<size_t>(data[0] & 0x3F) + 1;
  const int copies = data[0] & 0x40 ? 3 : 1;
  const bool withJCL = data[0] & 0x80;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string options(TakePart(rest));
  const std::string title(TakePart(rest));
  const std::string_view document = rest;
  CheckCopy(document, chunk);
  CheckStages(document, chunk);
  CheckText(title);
  CheckText(options);
  CheckJob(options, title, document, withJCL, copies);
  return 0;
}
