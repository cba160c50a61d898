// PortalHandOver.cpp - the prepared settings out, the application's document in.
#include "PortalHandOver.h"

#include <cups/ppd.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "JobSettingRules.h"

// The page size comes from the queue's PPD record; libcups marks that API deprecated.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace host {
namespace {

// The scan runs to the end of the list instead of stopping at the first match, so a repeated name
// yields its final value. The pointer is into the caller's options and holds only while that list
// is left alone; null means the option is absent, which callers tell apart from an empty value.
const std::string* Find(const std::vector<std::pair<std::string, std::string>>& options,
                        std::string_view name) {
  const std::string* found = nullptr;
  for (const auto& [key, value] : options)  // the last one of a name wins, as in the job
    if (key == name) found = &value;
  return found;
}

// A page number of the dialog's page ranges (already checked), less one; "" stays "".
std::string LessOne(std::string_view page) {
  long number = 0;
  auto [end, problem] = std::from_chars(page.data(), page.data() + page.size(), number);
  // The whole text must be a number: from_chars stops at the first character it cannot use, so the
  // end check refuses "3x", and "0" is refused because it would become -1. "12" gives "11".
  if (page.empty() || problem != std::errc() || end != page.data() + page.size() || number < 1) return "";
  return std::to_string(number - 1);
}

// "1-3,5" (lp's, from 1) as GTK's page ranges, from 0: "0-2,4".
std::string RangesFromZero(const std::string& ranges) {
  std::string out;
  size_t start = 0;
  // For "1-3,5" the first pass cuts "1-3" and writes "0-2", then start moves to 4 and "5" adds
  // ",4". The test is <= because after a trailing comma start equals the size; substr then gives
  // an empty part, which is skipped.
  while (start <= ranges.size()) {
    size_t comma = ranges.find(',', start);
    std::string part = ranges.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!part.empty()) {
      size_t dash = part.find('-');
      std::string first = part.substr(0, dash);
      std::string last = dash == std::string::npos ? "" : part.substr(dash + 1);
      if (!out.empty()) out += ',';
      // An open start means the first page and an open end stays open: "-4" becomes "0-3" and "7-"
      // becomes "6-".
      out += first.empty() ? "0" : LessOne(first);
      if (dash != std::string::npos) out += "-" + LessOne(last);
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

std::string Millimetres(float points) {
  char text[32];
  // A point is 1/72 inch and an inch 25.4 mm, so 595 points give "209.90".
  std::snprintf(text, sizeof text, "%.2f", points * 25.4 / 72.0);
  return text;
}

void AddPageSetup(PortalRecord& record, ppd_file_t* ppd, const std::string* chosen) {
  if (!ppd) return;
  ppd_option_t* option = ppdFindOption(ppd, "PageSize");
  // The job's own page size comes first, then the PPD's default. If neither names a size the PPD
  // knows, no page field is added here.
  std::string name = chosen ? *chosen : option ? option->defchoice : "";
  ppd_size_t* size = name.empty() ? nullptr : ppdPageSize(ppd, name.c_str());
  if (!size) return;
  ppd_choice_t* choice = option ? ppdFindChoice(option, name.c_str()) : nullptr;
  record.add("page.PPDName", name);
  record.add("page.DisplayName", choice && *choice->text ? choice->text : name);
  record.add("page.Width", Millimetres(size->width));
  record.add("page.Height", Millimetres(size->length));
  record.add("page.MarginLeft", Millimetres(size->left));
  record.add("page.MarginBottom", Millimetres(size->bottom));
  // The PPD gives right and top as positions from the lower left corner, not as margins, so they
  // are taken from the sheet's size: a 612-point width with right at 594 leaves 18 points, 6.35
  // mm.
  record.add("page.MarginRight", Millimetres(size->width - size->right));
  record.add("page.MarginTop", Millimetres(size->length - size->top));
}

// IPP's orientation-requested as GTK's page orientation.
const char* OrientationName(const std::string& requested) {
  // Both the IPP number and its keyword are accepted. An empty or unknown value falls through to
  // portrait.
  if (requested == "4" || requested == "landscape") return "landscape";
  if (requested == "5" || requested == "reverse-landscape") return "reverse_landscape";
  if (requested == "6" || requested == "reverse-portrait") return "reverse_portrait";
  return "portrait";
}

}  // namespace

PortalRecord PreparedRecord(const PrintResult& job, void* ppd) {
  PortalRecord record;
  record.kind = "prepared";
  record.add("setting.printer", job.destination);
  const std::string* copies = Find(job.options, "copies");
  // A job without a copies option still gets a count in the record.
  record.add("setting.n-copies", copies ? *copies : "1");
  const std::string* ranges = Find(job.options, "page-ranges");
  if (ranges && !ranges->empty()) {
    record.add("setting.print-pages", "ranges");
    record.add("setting.page-ranges", RangesFromZero(*ranges));
  } else {
    record.add("setting.print-pages", "all");
  }
  // The dialog's collate setting, or a collate option the job was given.
  if (const std::string* handling = Find(job.options, kCollateAttribute))
    record.add("setting.collate", *handling == kCollatedCopies ? "true" : "false");
  else if (const std::string* collate = Find(job.options, "collate"))
    record.add("setting.collate", *collate);
  // An order other than "reverse" is recorded as "false"; without the option the field is left
  // out.
  if (const std::string* order = Find(job.options, "outputorder"))
    record.add("setting.reverse", *order == "reverse" ? "true" : "false");
  // Turning on the long edge is GTK's "vertical", on the short edge "horizontal"; other values
  // count as one-sided.
  if (const std::string* sides = Find(job.options, "sides"))
    record.add("setting.duplex", *sides == "two-sided-long-edge"    ? "vertical"
                                 : *sides == "two-sided-short-edge" ? "horizontal"
                                                                    : "simplex");
  if (const std::string* numberUp = Find(job.options, "number-up"))
    record.add("setting.number-up", *numberUp);
  // A null pageSize is also passed to AddPageSetup, which then uses the PPD's default, so the page
  // fields can be there when paper-format is not.
  const std::string* pageSize = Find(job.options, "PageSize");
  if (pageSize) record.add("setting.paper-format", *pageSize);
  const std::string* orientation = Find(job.options, "orientation-requested");
  const char* orientationName = OrientationName(orientation ? *orientation : "");
  record.add("setting.orientation", orientationName);
  AddPageSetup(record, static_cast<ppd_file_t*>(ppd), pageSize);
  record.add("page.Orientation", orientationName);
  return record;
}

PortalRecord PortalResultRecord(int exitStatus, const PrintResult& result) {
  PortalRecord record;
  // Success needs both the exit status and a positive job number; a printed status with job 0 is
  // still reported as failed.
  if (exitStatus == kExitPrinted && result.jobID > 0) {
    record.kind = "printed";
    record.add("job", std::to_string(result.jobID));
    record.add("destination", result.destination);
  } else {
    record.kind = "failed";
    record.add("message", result.error.empty() ? "nothing was sent" : result.error);
  }
  return record;
}

bool AwaitPortalDocument(int socket, const PortalRecord& prepared, std::string& document,
                         std::string& error) {
  if (!SendPortalRecord(socket, prepared, error)) return false;
  // The steady clock keeps a change of the system time from shortening or stretching the wait.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kPortalDocumentWaitSeconds);
  for (;;) {
    // The time left is worked out anew on each pass, so neither a signal nor a finished slice of
    // the wait starts the limit again.
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      error = "the application's document did not come within " + std::to_string(kPortalDocumentWaitSeconds) +
              " s";
      return false;
    }
    pollfd watch{socket, POLLIN, 0};
    // Each poll lasts at most a second, less near the end: with 500 ms left it waits 500. The cap
    // also keeps the value within poll's int.
    int ready = poll(&watch, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
    if (ready < 0 && errno != EINTR) {
      error = std::string("cannot wait for the portal: ") + std::strerror(errno);
      return false;
    }
    if (ready > 0) break;
  }
  PortalRecord record;
  int got = ReceivePortalRecord(socket, record, error);
  // Zero gets its own message here; a negative result keeps the error as ReceivePortalRecord left
  // it.
  if (got == 0) error = "the print portal gave the job up";
  if (got <= 0) return false;
  if (record.kind != "document" || record.fd < 0) {
    // The received descriptor belongs to this function, so it is closed even when the record is of
    // the wrong kind.
    if (record.fd >= 0) close(record.fd);
    error = "the print portal sent no document";
    return false;
  }
  bool ok = ReadPortalDocument(record.fd, std::chrono::seconds(kPortalDocumentReadSeconds), document, error);
  close(record.fd);
  return ok;
}

bool ReadPortalDocument(int fd, std::chrono::milliseconds limit, std::string& document, std::string& error) {
  // A pipe that never ends must not keep this process, and the PIN it holds, waiting.
  auto deadline = std::chrono::steady_clock::now() + limit;
  // On a failure part way, the bytes read so far stay in document, so the caller must go by the
  // return value.
  document.clear();
  auto buffer = std::make_unique<char[]>(1 << 16);
  for (;;) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd watch{fd, POLLIN, 0};
    // Once the time is up ready is 0 without a poll, so a sender that keeps data coming is stopped
    // at the limit as well.
    int ready =
        left.count() > 0 ? poll(&watch, 1, static_cast<int>(std::min<long long>(left.count(), 1000))) : 0;
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0 && left.count() <= 0) {
      error = "the application's document did not end within " + std::to_string(limit.count() / 1000) + " s";
      return false;
    }
    if (ready == 0) continue;
    // A failed poll is treated as a failed read, with errno still set by poll, so both share the
    // error report below.
    ssize_t n = ready < 0 ? -1 : read(fd, buffer.get(), 1 << 16);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::string("cannot read the application's document: ") + std::strerror(errno);
      return false;
    }
    // A read of 0 bytes means the end of the document.
    if (n == 0) break;
    // The size is tested before the append, so document never grows past the limit; exactly the
    // limit is still accepted.
    if (document.size() + static_cast<size_t>(n) > kMaxPortalDocumentBytes) {
      error = "the application's document is larger than " + std::to_string(kMaxPortalDocumentBytes >> 20) +
              " MiB";
      return false;
    }
    document.append(buffer.get(), static_cast<size_t>(n));
  }
  if (document.empty()) {
    error = "the application's document is empty";
    return false;
  }
  return true;
}

}  // namespace host
