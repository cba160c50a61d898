// JobPasswordSupport.cpp - Get-Printer-Attributes for job-password-supported.
#include "JobPasswordSupport.h"

#include <cups/cups.h>

namespace host {

// Asks a CUPS queue, with one Get-Printer-Attributes request, for its job-password-supported
// integer and returns that number. A queue without the attribute gives 0, while -1 with a reason
// in error means the question itself failed, so callers must keep the two apart.
int QueueJobPasswordLength(const std::string& queue, std::string& error) {
  char uri[HTTP_MAX_URI];
  if (httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                       queue.c_str()) != HTTP_URI_STATUS_OK) {
    error = "the queue name \"" + queue + "\" does not make a printer URI";
    return -1;
  }
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
               "job-password-supported");
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  // Statuses up to IPP_STATUS_OK_CONFLICTING count as success. cupsDoRequest has already freed the
  // request, and ippDelete accepts null, so one cleanup serves both failures.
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
