// JobBuilder.h - the job's options from the dialog's layers, with the secret apart.
//
// The one place that knows the job-password rule: the PIN travels only as the job's IPP
// job-password, and only for a Confidential job. No secret entry (JRHOLDKEY, or a
// job-password typed with -o) is left in either option list, so no later step can send,
// show or log it by accident.
#pragma once

#include <string>

#include "JobOptions.h"

namespace host {

// What the job's options are made of, lowest layer first.
struct JobOptionLayers {
  OptionList saved;    // the destination's saved options (lpoptions)
  OptionList typed;    // -o, in the order given
  OptionList entries;  // every pane's print-settings entries, text as typed
  int copies = 1;
  std::string pageRanges;  // "" for every page
  OptionList settings;     // the dialog's standard job settings (collate, hold...), as IPP attributes
};

// The job's options and its PIN, apart.
struct JobOptionSet {
  CupsOptions typed;        // saved, -o, copies, page-ranges: lp syntax; no secret
  CupsOptions entries;      // the panes' entries, each as one text value; no secret
  std::string jobPassword;  // the PIN to send as job-password, "" for none
  std::string printTo;      // the job's PrintTo, "" for none
};

// 'BuildJobOptions()' - Fill job (empty) from layers. An entry replaces a saved or -o
// option of its name; copies, page-ranges and the standard settings come from the
// dialog's own controls, each replacing any option of its name. The PIN
// is the JRHOLDKEY entry (else an -o job-password) when PrintTo is JRConf; a job without
// PrintTo that carries an -o job-password is Confidential by it; any other job sends no
// PIN, not even one typed and then abandoned.
void BuildJobOptions(const JobOptionLayers& layers, JobOptionSet& job);

}  // namespace host
