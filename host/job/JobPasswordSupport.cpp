// JobPasswordSupport.cpp - Get-Printer-Attributes for job-password-supported.
#include "JobPasswordSupport.h"

#include <cups/cups.h>

#include "ServerExchange.h"
#include "ServerName.h"
#include "UserMessages.h"

namespace host {

// One Get-Printer-Attributes request settles the answer. A failed connection, a failed exchange or
// a refusing status each gives -1 with error filled in; otherwise the result is the attribute's
// integer, or 0 when the answer lacks it. A caller must therefore tell -1 from 0, and error is
// left untouched on success.
int QueueJobPasswordLength(const std::string& queue, const SubmitWaits& waits, std::string& error) {
  ServerConnection connection(waits);
  if (!connection.get()) {
    error = Describe(Failure::ServerUnreachable, {ServerName()});
    return -1;
  }
  std::string uri = PrinterURI(queue);
  Ipp request(ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES));
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
               "job-password-supported");
  ExchangeResult result;
  Ipp response = ExchangeIpp(connection, std::move(request), "/", result);
  if (result.status != ExchangeStatus::OK) {
    error = result.problem(connection) + "; " + Describe(Failure::NothingPrinted);
    return -1;
  }
  // IPP's successful codes end at this one, so an answer that merely ignored or substituted
  // attributes still goes on to the lookup below.
  if (ippGetStatusCode(response.get()) > IPP_STATUS_OK_CONFLICTING) {
    ipp_attribute_t* message = ippFindAttribute(response.get(), "status-message", IPP_TAG_TEXT);
    const char* text = message ? ippGetString(message, 0, nullptr) : nullptr;
    error = "the queue \"" + queue + "\" could not be asked about job passwords: " +
            (text && *text ? text : ippErrorString(ippGetStatusCode(response.get())));
    return -1;
  }
  // The integer tag is part of the match: an attribute of this name with another value type counts
  // as not advertised.
  ipp_attribute_t* supported = ippFindAttribute(response.get(), "job-password-supported", IPP_TAG_INTEGER);
  return supported ? ippGetInteger(supported, 0) : 0;
}

}  // namespace host
