// PINSealing.cpp - the queue's seal key, and the PIN sealed for it.
#include "PINSealing.h"

#include <PPDSealLine.h>
#include <SealBox.h>
#include <cups/ppd.h>
#include <unistd.h>

#include "Destinations.h"
#include "ServerName.h"
#include "UserMessages.h"

// libcups marks its PPD API deprecated; the seal key is one attribute of the queue's PPD.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace host {

// ppd must be null or a ppd_file_t*, since the cast cannot check it. The text is returned as a
// copy, so it outlives the record.
std::string SealKeyOfPPD(void* ppd) {
  ppd_attr_t* attr =
      ppd ? ppdFindAttr(static_cast<ppd_file_t*>(ppd), kvseal::kSealKeyKeyword, nullptr) : nullptr;
  return attr && attr->value ? attr->value : "";
}

bool FetchQueueSealKey(const std::string& queue, const SubmitWaits& waits, std::string& sealKey,
                       std::string& error) {
  ServerConnection connection(waits);
  if (!connection.get()) {
    error = Describe(Failure::ServerUnreachable, {ServerName()});
    return false;
  }
  // A stopped connection is tested before the fetch, so no request is made on it. A fetch that
  // succeeds without a descriptor means that the queue has no PPD, which is an error here too.
  FetchedPPD fetched;
  std::string why;
  if (connection.stopped() || !FetchPPD(connection, queue, fetched, why) || fetched.fd() < 0) {
    // The stop is asked for again because the wait may have ended during the fetch; its reason
    // then takes precedence over the fetch's own.
    error = connection.stopped()
                ? connection.stopReason() + "; " + Describe(Failure::NothingPrinted)
                : "the PPD of the queue \"" + queue + "\" could not be fetched again for its seal key: " +
                      (why.empty() ? std::string("the queue has none") : why) + "; " +
                      Describe(Failure::NothingPrinted);
    return false;
  }
  ppd_file_t* ppd = ppdOpenFd(fetched.release());
  // The key is copied out before ppdClose frees the record that holds it.
  sealKey = SealKeyOfPPD(ppd);
  ppdClose(ppd);
  return true;
}

bool SealJobPassword(const std::string& pin, const std::string& sealKey, const std::string& queue,
                     SealedPassword& password, std::string& error) {
  // With no key the PIN itself becomes the job password, and sealed = false records that.
  if (sealKey.empty()) {
    password = {pin, false};
    return true;
  }
  kvseal::Key key{};
  // A key that cannot be read ends the job instead of falling back to the PIN in clear; password
  // is left unchanged.
  if (!kvseal::KeyFromText(sealKey, key)) {
    error = "the seal key in the PPD of the queue \"" + queue +
            "\" (*KVSealKey) is not a key, so the Confidential Print job was not sent; the print server's "
            "administrator runs korvane-seal-key --queue " +
            queue;
    return false;
  }
  std::string box = kvseal::SealText(pin, key);
  // An empty box must stop here, because an empty jobPassword in a PrintJob means that the job has
  // none.
  if (box.empty()) {
    error = "the PIN could not be sealed for the queue \"" + queue +
            "\", so the Confidential Print job was not sent";
    return false;
  }
  password = {box, true};
  return true;
}

std::string UnsealedNotice(const std::string& queue) {
  return "The PIN travels unsealed: the queue \"" + queue + "\" has no seal key.";
}

}  // namespace host
