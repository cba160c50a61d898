// PINSealing.h - the Confidential Print PIN sealed for the print server before it leaves.
//
// A queue whose PPD has *KVSealKey (the print server's public seal key, which its
// administrator adds with korvane-seal-key) gets the PIN only as a box sealed for that key,
// in the job's job-password: only the maker's filter on that server opens it, and no
// process list, log or control file of the server holds the PIN. A queue without one gets
// the PIN in clear, as before, and the dialog says so.
#pragma once

#include <string>

#include "ServerConnection.h"

namespace host {

// 'SealKeyOfPPD()' - The *KVSealKey text of a PPD record (ppd_file_t*, may be null), or "".
std::string SealKeyOfPPD(void* ppd);

// 'FetchQueueSealKey()' - The queue's *KVSealKey text ("" when it has none) from its PPD,
// fetched again over a connection of its own: for a server that is not on this computer,
// so that the key comes over the job's encrypted connection and not over the one that
// opened the dialog. False with error when the PPD cannot be fetched.
bool FetchQueueSealKey(const std::string& queue, const SubmitWaits& waits, std::string& sealKey,
                       std::string& error);

// What the job sends for its PIN.
struct SealedPassword {
  std::string jobPassword;  // the box (base64), or the PIN itself for a queue without a seal key
  bool sealed = false;
};

// 'SealJobPassword()' - The job password for pin on a queue whose seal key is sealKey
// ("" for none). False with error (naming neither the PIN nor the key's use) when sealKey
// is not a key: a job for that queue is not sent, as its filter would refuse it.
bool SealJobPassword(const std::string& pin, const std::string& sealKey, const std::string& queue,
                     SealedPassword& password, std::string& error);

// 'UnsealedNotice()' - What the dialog says when the PIN of a job for queue travels unsealed.
std::string UnsealedNotice(const std::string& queue);

}  // namespace host
