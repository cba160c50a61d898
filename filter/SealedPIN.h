// SealedPIN.h - the Confidential job's PIN, sealed for this print server, opened here.
//
// A queue whose PPD has *KVSealKey takes its PINs only sealed for the server (the dialog
// seals them): the job password is then a sealed box that the filter opens with the
// server's secret key, in korvane-seal.key under CUPS's ServerRoot. Anything else fails
// closed: a box that does not open, a missing key file or one that others can read, a
// PIN that came in clear.
#pragma once

#include <cups/ppd.h>

#include <string>

#include "JobHeader.h"

namespace kvfilter {

// 'SealKeyOfPPD()' - The text of the PPD's first *KVSealKey ("" without one; ppd may be null).
std::string SealKeyOfPPD(ppd_file_t* ppd);

// 'OpenSealedPIN()' - For a Confidential job on a queue with a seal key (sealKey, the
// PPD's *KVSealKey text): replace routing.pin, the sealed box, with the PIN it holds,
// opened with the key in keyPath. Jobs of other choices and queues without a seal key
// are left as they are. False when the job must fail closed, with message an "ERROR:"
// line that names neither the PIN nor the box.
bool OpenSealedPIN(const std::string& sealKey, const std::string& keyPath, JobRouting& routing,
                   std::string& message);

// 'OpenQueueSealedPIN()' - OpenSealedPIN for the queue's PPD file ($PPD; null or "" for
// none) and the key under serverRoot ($CUPS_SERVERROOT; null or "" for CUPS's default),
// the ERROR line written to messages.
bool OpenQueueSealedPIN(const char* ppdPath, const char* serverRoot, JobRouting& routing,
                        std::FILE* messages);

}  // namespace kvfilter
