// SessionFromQueue.cpp - a session for a CUPS queue: printer name, device URI and PPD
// come from the server that CUPS_SERVER (or libcups's own setting) names.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/cups.h>
#include <cups/ppd.h>
#pragma GCC diagnostic pop

#include <PlatformTesting.h>

#include "CFText.h"
#include "SessionBuilder.h"
#include "corefoundation/Runtime.h"
#include "corefoundation/StringBridge.h"

namespace {

// How long opening a queue may take in all (connecting, the queue's attributes and its
// PPD) before a server that stops answering is given up on.
constexpr double kDefaultServerTimeoutSeconds = 4.5;
double serverTimeoutSeconds = kDefaultServerTimeoutSeconds;
// How often libcups comes back to us while it waits, to look at the deadline.
constexpr double kWaitTickSeconds = 0.25;

using Clock = std::chrono::steady_clock;

struct HttpCloser {
  void operator()(http_t* http) const { httpClose(http); }
};
struct IppDeleter {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Http = std::unique_ptr<http_t, HttpCloser>;
using Ipp = std::unique_ptr<ipp_t, IppDeleter>;

// 'KeepWaiting()' - libcups's timeout callback: go on waiting until the deadline.
int KeepWaiting(http_t*, void* deadline) {
  return Clock::now() < *static_cast<Clock::time_point*>(deadline) ? 1 : 0;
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

// 'openPPD()' - Parse the PPD text at fd (from where it stands) and mark its defaults.
// libcups closes fd, also when the text is no PPD.
OSStatus openPPD(int fd, ppd_file_t** outPPD) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  ppd_file_t* ppd = ppdOpenFd(fd);
  if (!ppd) return kPMGeneralError;
  ppdMarkDefaults(ppd);
#pragma GCC diagnostic pop
  *outPPD = ppd;
  return noErr;
}

// Fetch and open the queue's PPD over the session's own connection (so under its
// deadline); a queue without one leaves *outPPD null.
OSStatus fetchPPD(http_t* http, const std::string& queue, ppd_file_t** outPPD) {
  *outPPD = nullptr;
  std::string resource = "/printers/" + queue + ".ppd";
  const char* path = resource.c_str();
  char pattern[] = "/tmp/printcore-ppd.XXXXXX";
  int fd = mkostemp(pattern, O_CLOEXEC);
  if (fd < 0) return kPMGeneralError;
  unlink(pattern);  // nobody else ever sees the copy
  http_status_t status = cupsGetFd(http, path, fd);
  if (status == HTTP_STATUS_NOT_FOUND) {
    close(fd);
    return noErr;
  }
  if (status != HTTP_STATUS_OK || lseek(fd, 0, SEEK_SET) != 0) {
    close(fd);
    return kPMServerNotFound;
  }
  return openPPD(fd, outPPD);
}

OSStatus createWithQueue(CFStringRef queueName, PMPrintSession* outSession) {
  auto queue = cf::utf8Of(queueName);
  if (!queue) return paramErr;
  if (!isQueueName(*queue)) return kPMPrinterNotFound;

  // One deadline for the whole open: connecting, the attributes and the PPD.
  Clock::time_point deadline =
      Clock::now() + std::chrono::milliseconds(static_cast<long long>(serverTimeoutSeconds * 1000));
  Http http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                         static_cast<int>(serverTimeoutSeconds * 1000), nullptr));
  if (!http) return kPMServerNotFound;
  httpSetTimeout(http.get(), kWaitTickSeconds, KeepWaiting, &deadline);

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

OSStatus createWithQueuePPD(CFStringRef printerID, CFStringRef deviceURI, int ppdFd,
                            PMPrintSession* outSession) {
  ppd_file_t* ppd = nullptr;
  if (OSStatus status = openPPD(ppdFd, &ppd); status != noErr) return status;
  return printcore::buildSession(ppd, printerID, deviceURI, outSession);
}

}  // namespace

// 'PTSetServerTimeout()' - How long opening a queue waits for a silent server.
void PTSetServerTimeout(double seconds) {
  serverTimeoutSeconds = seconds > 0 ? seconds : kDefaultServerTimeoutSeconds;
}

// 'PMSessionCreateWithQueue()' - A session for the CUPS queue queueName.
OSStatus PMSessionCreateWithQueue(CFStringRef queueName, PMPrintSession* outSession) {
  if (!outSession) return paramErr;
  *outSession = nullptr;
  if (!queueName) return paramErr;
  return cf::guarded<OSStatus>(memFullErr, [&] { return createWithQueue(queueName, outSession); });
}

// 'PMSessionCreateWithQueuePPD()' - A session for a queue whose PPD the caller fetched.
OSStatus PMSessionCreateWithQueuePPD(CFStringRef printerID, CFStringRef deviceURI, int ppdFd,
                                     PMPrintSession* outSession) {
  if (outSession) *outSession = nullptr;
  if (!outSession || !printerID || ppdFd < 0) {
    if (ppdFd >= 0) close(ppdFd);
    return paramErr;
  }
  return cf::guarded<OSStatus>(memFullErr,
                               [&] { return createWithQueuePPD(printerID, deviceURI, ppdFd, outSession); });
}

// 'PMSessionCreateWithQueueWithoutPPD()' - A session for a queue that has no PPD.
OSStatus PMSessionCreateWithQueueWithoutPPD(CFStringRef printerID, CFStringRef deviceURI,
                                            PMPrintSession* outSession) {
  if (outSession) *outSession = nullptr;
  if (!outSession || !printerID) return paramErr;
  return cf::guarded<OSStatus>(
      memFullErr, [&] { return printcore::buildSession(nullptr, printerID, deviceURI, outSession); });
}
