// JobPasswordSupport.cpp - Get-Printer-Attributes for job-password-supported.
#include "JobPasswordSupport.h"

#include <cups/cups.h>

#include "ServerName.h"
#include "UserMessages.h"

namespace host {

int QueueJobPasswordLength(const std::string& queue, const SubmitWaits& waits, std::string& error) {
  ServerConnection connection(waits);
  if (!connection.get()) {
    error = Describe(Failure::ServerUnreachable, {ServerName()});
    return -1;
  }
  std::string uri = PrinterURI(queue);
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
               "job-password-supported");
  ipp_t* response = cupsDoRequest(connection.get(), request, "/");
  if (connection.stopped()) {
    error = connection.stopReason() + "; " + Describe(Failure::NothingPrinted);
    ippDelete(response);
    return -1;
  }
  if (!response || ippGetStatusCode(response) > IPP_STATUS_OK_CONFLICTING) {
    error = "the queue \"" + queue + "\" could not be asked about job passwords: " + cupsLastErrorString();
    ippDelete(response);
    return -1;
  }
  ipp_attribute_t* supported = ippFindAttribute(response, "job-password-supported", IPP_TAG_INTEGER);
  int length = supported ? ippGetInteger(supported, 0) : 0;
  ippDelete(response);
  return length;
}

}  // namespace host
