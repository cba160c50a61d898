// QueuePPD.cpp - the queue's PPD opened and read.
#include "QueuePPD.h"

// libcups marks its PPD API deprecated; the filter opens the PPD here only.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace kvfilter {

bool ReadQueuePINRule(const char* ppdPath, routing::PINRule& rule) {
  FilterQueue queue;
  bool read = ReadQueuePPD(ppdPath, queue);
  rule = queue.pinRule;
  return read;
}

bool ReadQueuePPD(const char* ppdPath, FilterQueue& queue) {
  queue = FilterQueue{};
  if (!ppdPath || !*ppdPath) return true;
  ppd_file_t* ppd = ppdOpenFile(ppdPath);
  if (!ppd) return false;
  queue.pinRule = routing::ReadPINRule(ppd);
  queue.jcl = ReadQueueJCL(ppd);
  ppdClose(ppd);
  return true;
}

}  // namespace kvfilter
