// SessionFromQueue.cpp - a session for a CUPS queue: printer name, device URI and PPD
// come from the server that CUPS_SERVER (or libcups's own setting) names.
#include <unistd.h>

#include <memory>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/cups.h>
#include <cups/ppd.h>
#pragma GCC diagnostic pop

#include <PlatformTesting.h>

#include "CFText.h"
#include "SessionBuilder.h"
#include "corefoundation/StringBridge.h"

namespace {

// How long a server that stops answering is waited for before giving up.
constexpr double kDefaultServerTimeoutSeconds = 20.0;
double serverTimeoutSeconds = kDefaultServerTimeoutSeconds;
constexpr int kConnectTimeoutMilliseconds = 5000;

struct HttpCloser {
  void operator()(http_t* http) const { httpClose(http); }
};
struct IppDeleter {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Http = std::unique_ptr<http_t, HttpCloser>;
using Ipp = std::unique_ptr<ipp_t, IppDeleter>;

int giveUp(http_t*, void*) {
  return 0;
}

// CUPS queue names: printable characters but space, tab, '/', '#' and '\', at most 127 bytes.
bool isQueueName(const std::string& name) {
  if (name.empty() || name.size() > 127) return false;
  for (unsigned char c : name) {
    if (c <= ' ' || c == 127 || c == '/' || c == '#' || c == '\\') return false;
  }
  return true;
}

OSStatus statusForIpp(ipp_status_t status) {
  if (status == IPP_STATUS_ERROR_NOT_FOUND) return kPMPrinterNotFound;
  if (status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || status == IPP_STATUS_ERROR_INTERNAL)
    return kPMServerNotFound;
  return kPMGeneralError;
}

struct QueueFacts {
  std::string name;
  std::string deviceURI;
  bool hasDeviceURI = false;
};

// Ask the server for the queue's name and device URI.
OSStatus queryQueue(http_t* http, const std::string& queue, QueueFacts& facts) {
  char uri[HTTP_MAX_URI];
  if (httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                       "/printers/%s", queue.c_str()) != HTTP_URI_STATUS_OK)
    return kPMPrinterNotFound;
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  if (!request) return memFullErr;
  static const char* const kAttributes[] = {"device-uri", "printer-name"};
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, kAttributes);
  Ipp response(cupsDoRequest(http, request, "/"));  // frees request
  if (!response) return statusForIpp(cupsLastError());
  if (ippGetStatusCode(response.get()) > IPP_STATUS_OK_CONFLICTING)
    return statusForIpp(ippGetStatusCode(response.get()));

  ipp_attribute_t* name = ippFindAttribute(response.get(), "printer-name", IPP_TAG_NAME);
  facts.name = name && ippGetString(name, 0, nullptr) ? ippGetString(name, 0, nullptr) : queue;
  if (ipp_attribute_t* device = ippFindAttribute(response.get(), "device-uri", IPP_TAG_URI)) {
    if (const char* text = ippGetString(device, 0, nullptr)) {
      facts.deviceURI = text;
      facts.hasDeviceURI = true;
    }
  }
  return noErr;
}

// Fetch and open the queue's PPD; a queue without one leaves *outPPD null.
OSStatus fetchPPD(http_t* http, const std::string& queue, ppd_file_t** outPPD) {
  *outPPD = nullptr;
  char path[1024] = "";
  time_t modified = 0;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  http_status_t status = cupsGetPPD3(http, queue.c_str(), &modified, path, sizeof path);
  if (status == HTTP_STATUS_NOT_FOUND) return noErr;
  if (status != HTTP_STATUS_OK) return kPMServerNotFound;
  // The copy that libcups wrote is read once and removed.
  ppd_file_t* ppd = ppdOpenFile(path);
  unlink(path);
  if (!ppd) return kPMGeneralError;
  ppdMarkDefaults(ppd);
#pragma GCC diagnostic pop
  *outPPD = ppd;
  return noErr;
}

OSStatus createWithQueue(CFStringRef queueName, PMPrintSession* outSession) {
  auto queue = cf::utf8Of(queueName);
  if (!queue) return paramErr;
  if (!isQueueName(*queue)) return kPMPrinterNotFound;

  Http http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                         kConnectTimeoutMilliseconds, nullptr));
  if (!http) return kPMServerNotFound;
  httpSetTimeout(http.get(), serverTimeoutSeconds, giveUp, nullptr);

  QueueFacts facts;
  OSStatus status = queryQueue(http.get(), *queue, facts);
  if (status != noErr) return status;
  ppd_file_t* ppd = nullptr;
  status = fetchPPD(http.get(), facts.name, &ppd);
  if (status != noErr) return status;

  auto printerID = printcore::makeString(facts.name);
  auto deviceURI = facts.hasDeviceURI ? printcore::makeString(facts.deviceURI) : cf::CFRef<CFStringRef>();
  if (!printerID || (facts.hasDeviceURI && !deviceURI)) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (ppd) ppdClose(ppd);
#pragma GCC diagnostic pop
    return memFullErr;
  }
  return printcore::buildSession(ppd, printerID.get(), deviceURI.get(), outSession);
}

}  // namespace

// 'PTSetServerTimeout()' - How long a silent server is waited for.
void PTSetServerTimeout(double seconds) {
  serverTimeoutSeconds = seconds > 0 ? seconds : kDefaultServerTimeoutSeconds;
}

// 'PMSessionCreateWithQueue()' - A session for the CUPS queue queueName.
OSStatus PMSessionCreateWithQueue(CFStringRef queueName, PMPrintSession* outSession) {
  if (!outSession) return paramErr;
  *outSession = nullptr;
  if (!queueName) return paramErr;
  try {
    return createWithQueue(queueName, outSession);
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}
