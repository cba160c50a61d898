// QueuePPD.h - what the filter reads from the queue's PPD.
#pragma once

#include "FilterJob.h"
#include "PINRule.h"

namespace kvfilter {

// 'ReadQueuePINRule()' - The PIN rule of the PPD at ppdPath ($PPD) into rule: the
// defaults when ppdPath is null or empty; false when the file cannot be read as a PPD.
bool ReadQueuePINRule(const char* ppdPath, routing::PINRule& rule);

// 'ReadQueuePPD()' - The PIN rule and the JCL of the PPD at ppdPath into queue: the
// defaults and no JCL when ppdPath is null or empty; false when it cannot be read as a PPD.
bool ReadQueuePPD(const char* ppdPath, FilterQueue& queue);

}  // namespace kvfilter
