// DialogSession.cpp - making the dialog's print session.
#include "DialogSession.h"

#include <strings.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "CFText.h"
#include "PrivateFile.h"
#include "SamplePrinter.h"
#include "ServerName.h"
#include "UserMessages.h"

namespace host {

using cf::CFRef;

DialogSession::~DialogSession() {
  if (session_) PMRelease(session_);
  removeSampleCopy();
}

void DialogSession::removeSampleCopy() {
  if (tempDir_.empty()) return;
  unlink((tempDir_ + "/" + kSamplePrinterID + ".ppd").c_str());
  rmdir(tempDir_.c_str());
  tempDir_.clear();
}

namespace {

// Write the embedded sample PPD into a fresh private folder; its path, or "".
std::string WriteSamplePPD(std::string& tempDir, std::string& error) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/printdialog.XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) {
    error = "cannot make a temporary folder for the sample printer";
    return "";
  }
  tempDir = name.data();
  std::string path = tempDir + "/" + kSamplePrinterID + ".ppd";
  if (!WritePrivateFile(path, SamplePrinterPPD(), error)) return "";
  return path;
}

// 'QueueProblem()' - Why the queue's session could not be made, for the user.
std::string QueueProblem(OSStatus status, const std::string& queue) {
  switch (status) {
    case kPMPrinterNotFound:
      return Describe(Failure::QueueNotFound, {queue});
    case kPMServerNotFound:
      return Describe(Failure::ServerSilent, {ServerName()});
    case memFullErr:
      return Describe(Failure::OutOfMemory);
    default:
      return Describe(Failure::QueueUnreadable, {queue});
  }
}

}  // namespace

bool DialogSession::openDestination(const std::string& spelling, std::string& error) {
  Destination destination;
  FetchedPPD ppd;
  if (FindDestination(spelling, destination, error, &ppd) != DestinationLookup::Found) return false;
  return openFound(std::move(destination), ppd, error);
}

bool DialogSession::openFound(Destination destination, FetchedPPD& ppd, std::string& error) {
  auto queue = FromUtf8(destination.name);
  if (!queue) {
    error = "the destination's name is not UTF-8";
    return false;
  }
  auto deviceURI = destination.deviceURI.empty() ? CFRef<CFStringRef>() : FromUtf8(destination.deviceURI);
  if (!destination.deviceURI.empty() && !deviceURI) {
    error = "the device URI of the destination \"" + destination.name + "\" is not UTF-8";
    return false;
  }
  PMPrintSession session = nullptr;
  // The lookup brought the queue's PPD (or the server's word that it has none) and device
  // URI along, all of it within the lookup's bounds; the platform asks the server nothing
  // more. Only a name that no CUPS queue can have was not asked for: no such queue.
  bool asked = !ppd.queue().empty() && strcasecmp(ppd.queue().c_str(), destination.name.c_str()) == 0;
  OSStatus status =
      !asked          ? kPMPrinterNotFound
      : ppd.fd() >= 0 ? PMSessionCreateWithQueuePPD(queue.get(), deviceURI.get(), ppd.release(), &session)
      : ppd.serverHasNone() ? PMSessionCreateWithQueueWithoutPPD(queue.get(), deviceURI.get(), &session)
                            : kPMPrinterNotFound;
  if (status != noErr || !session) {
    error =
        "cannot open the CUPS queue \"" + destination.name + "\": " + QueueProblem(status, destination.name);
    return false;
  }
  if (session_) PMRelease(session_);
  session_ = session;
  offline_ = false;
  sample_ = false;
  ppdPath_.clear();
  destination_ = std::move(destination);
  readPrinter(destination_.name);
  return true;
}

bool DialogSession::open(const DialogSettings& options, std::string& error) {
  if (!options.printerQueue.empty()) return openDestination(options.printerQueue, error);
  offline_ = true;
  std::string ppdPath = options.ppdPath;
  sample_ = ppdPath.empty();
  if (sample_ && (ppdPath = WriteSamplePPD(tempDir_, error)).empty()) return false;
  std::string uri = options.deviceURI.empty() ? kDefaultOfflineDeviceURI : options.deviceURI;
  auto path = FromUtf8(ppdPath);
  auto deviceURI = FromUtf8(uri);
  auto printerID = sample_ ? FromUtf8(kSamplePrinterID) : CFRef<CFStringRef>();
  if (!path || !deviceURI) {
    error = "the PPD path or device URI is not UTF-8";
    return false;
  }
  OSStatus status = PMSessionCreateWithPPDFile(path.get(), deviceURI.get(), printerID.get(), &session_);
  // The session has read the sample's PPD: its folder goes at once, so that no signal
  // that ends the program later can leave it behind; only --output's filter reads it again.
  bool keepCopy = status == noErr && session_ && !options.outputPath.empty();
  if (!keepCopy) removeSampleCopy();
  if (status != noErr || !session_) {
    error = "cannot make a session for the PPD " + ppdPath + " (" +
            (status == kPMGeneralError ? std::string("it cannot be read as a PPD") : DescribeStatus(status)) +
            ")";
    session_ = nullptr;
    return false;
  }
  ppdPath_ = sample_ && !keepCopy ? "" : ppdPath;
  readPrinter(kSamplePrinterID);
  return true;
}

void DialogSession::readPrinter(const std::string& fallbackID) {
  printerID_.clear();
  deviceURI_.clear();
  PMPrinter printer = nullptr;
  if (PMSessionGetCurrentPrinter(session_, &printer) == noErr && printer) {
    printerID_ = ToUtf8(PMPrinterGetID(printer));
    deviceURI_ = ToUtf8(PMPrinterGetDeviceURIString(printer));
  }
  if (printerID_.empty()) printerID_ = fallbackID;
}

PMTicketRef DialogSession::settingsTicket() const {
  CFTypeRef data = nullptr;
  if (!session_ || PMSessionGetDataFromSession(session_, CFSTR(kPMPrintSettingsTicketStr), &data) != noErr ||
      !data || CFGetTypeID(data) != CFNumberGetTypeID())
    return 0;
  SInt32 ticket = 0;
  if (!CFNumberGetValue(static_cast<CFNumberRef>(data), kCFNumberSInt32Type, &ticket)) return 0;
  return ticket;
}

}  // namespace host
