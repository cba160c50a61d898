// JobBuilder.cpp - layering the job's options and taking the secret out of them.
#include "JobBuilder.h"

#include "RoutingChoices.h"
#include "SecretEntries.h"

namespace host {
namespace {

// 'Value()' - The value of name in options (libcups' lookup: any case), or "".
std::string Value(const CupsOptions& options, std::string_view name) {
  const char* value = cupsGetOption(std::string(name).c_str(), options.count(), options.get());
  return value ? value : "";
}

}  // namespace

void BuildJobOptions(const JobOptionLayers& layers, JobOptionSet& job) {
  // Lowest first: saved options, then -o; an entry of the panes replaces either.
  job.typed.setAll(layers.saved);
  job.typed.setAll(layers.typed);
  for (const auto& [name, value] : layers.entries) {
    job.entries.set(name, value);
    job.typed.remove(name);
  }
  for (const char* name : {"copies", "page-ranges"}) {
    job.entries.remove(name);
    job.typed.remove(name);
  }
  job.typed.set("copies", std::to_string(layers.copies));
  if (!layers.pageRanges.empty()) job.typed.set("page-ranges", layers.pageRanges);
  for (const auto& [name, value] : layers.settings) {
    job.entries.remove(name);
    job.typed.set(name, value);
  }

  // The PIN goes only with a Confidential job, only as its job password.
  std::string printTo = Value(job.entries, routing::kPrintToEntry);
  if (printTo.empty()) printTo = Value(job.typed, routing::kPrintToEntry);
  const std::string typedPassword = Value(job.typed, routing::kJobPasswordOption);
  std::string pin;
  if (routing::IsConfidential(printTo)) {
    pin = Value(job.entries, routing::kHoldKeyEntry);
    if (pin.empty()) pin = typedPassword;
  } else if (printTo.empty()) {
    pin = typedPassword;
  }
  job.jobPassword = pin;
  job.printTo = printTo;
  *job.entries.countRef() = RemoveSecretOptions(job.entries.count(), job.entries.optionsRef());
  *job.typed.countRef() = RemoveSecretOptions(job.typed.count(), job.typed.optionsRef());
}

}  // namespace host
