// JobHeader.cpp - the routing choices as PJL job-retention commands.
#include "JobHeader.h"

#include <array>

#include "PJLText.h"
#include "RoutingChoices.h"
#include "UserNameRule.h"

namespace kvfilter {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Our printers' dialect for each routing choice: the "@PJL SET" commands before HOLDKEY
// and USERNAME.
struct RetentionCommands {
  std::string_view printTo;
  std::array<std::string_view, 2> commands;
};

constexpr RetentionCommands kRetention[] = {
    {ROUTING_PRINTTO_PRINTER, {}},
    {ROUTING_PRINTTO_CONF, {"HOLD=ON", "HOLDTYPE=PRIVATE"}},
    {ROUTING_PRINTTO_REPEAT, {"HOLD=ON", "HOLDTYPE=PUBLIC"}},
    {ROUTING_PRINTTO_RESERVE, {"HOLD=STORE"}},
    {ROUTING_PRINTTO_VERIFY, {"HOLD=PROOF"}},
};

// 'RetentionOf()' - The commands of choice (every choice has an entry).
const RetentionCommands& RetentionOf(const routing::RoutingChoice& choice) {
  for (const RetentionCommands& r : kRetention)
    if (r.printTo == choice.printTo) return r;
  return kRetention[0];
}

void AddSet(std::string& header, std::string_view command) {
  header.append("@PJL SET ").append(command).append(kLineEnd);
}

void AddQuotedSet(std::string& header, std::string_view name, std::string_view safeValue) {
  header.append("@PJL SET ").append(name).append("=\"").append(safeValue).append("\"").append(kLineEnd);
}

JobHeader Refuse(std::string message) {
  JobHeader refused;
  refused.message = "ERROR: " + std::move(message) + " The job was not printed.";
  return refused;
}

}  // namespace

JobHeader MakeJobHeader(const JobRouting& routing, const routing::PINRule& rule) {
  JobHeader result;
  const routing::RoutingChoice* choice = &routing::kRoutingChoices[0];
  if (!routing.printTo.empty()) {
    if (const routing::RoutingChoice* found = routing::FindRoutingChoice(routing.printTo))
      choice = found;
    else
      result.message = "WARNING: Unknown PrintTo \"" +
                       MessageText(PJLQuotedText(routing.printTo, routing::kUserNameMaxLength)) +
                       "\"; the job prints at once.";
  }

  // Fail closed: a held job that the printer could not keep as asked is not printed. A
  // name of blanks is no name, by the pane's rule.
  const std::string title(choice->title);
  if (choice->needsPIN && routing.pin.empty())
    return Refuse("The " + title + " job has no PIN (job-password).");
  if (choice->needsPIN && !routing::IsPINAllowed(routing.pin, rule))
    return Refuse("The " + title + " PIN must be " + routing::DescribePINRule(rule) + ".");
  if (choice->needsUserName && routing::IsBlankUserName(routing.userName))
    return Refuse("The " + title + " job has no user name (JRUSERNAME).");

  result.print = true;
  std::string& header = result.header;
  header.append(kUEL).append("@PJL JOB NAME=\"").append(PJLQuotedText(routing.title, kJobNameCharacters));
  header.append("\"").append(kLineEnd);
  for (std::string_view command : RetentionOf(*choice).commands)
    if (!command.empty()) AddSet(header, command);
  if (choice->needsPIN) AddQuotedSet(header, "HOLDKEY", routing.pin);
  if (choice->needsUserName)
    AddQuotedSet(header, "USERNAME", PJLQuotedText(routing.userName, routing::kUserNameMaxLength));
  header.append("@PJL ENTER LANGUAGE=POSTSCRIPT").append(kLineEnd);
  return result;
}

std::string JobTrailer() {
  return std::string(kUEL) + "@PJL EOJ" + std::string(kLineEnd) + std::string(kUEL);
}

}  // namespace kvfilter
