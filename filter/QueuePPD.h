// QueuePPD.h - what the filter reads from the queue's PPD.
#pragma once

#include "PINRule.h"

namespace kvfilter {

// 'ReadQueuePINRule()' - The PIN rule of the PPD at ppdPath ($PPD) into rule: the
// defaults when ppdPath is null or empty; false when the file cannot be read as a PPD.
bool ReadQueuePINRule(const char* ppdPath, routing::PINRule& rule);

}  // namespace kvfilter
