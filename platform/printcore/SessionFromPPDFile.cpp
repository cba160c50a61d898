// SessionFromPPDFile.cpp - an offline session: a PPD file and a device URI, no server.
#include <sys/stat.h>

#include <filesystem>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>
#pragma GCC diagnostic pop

#include "CFText.h"
#include "SessionBuilder.h"
#include "corefoundation/Runtime.h"
#include "corefoundation/StringBridge.h"

namespace {

// 'createWithPPDFile()' - PMSessionCreateWithPPDFile's work, which may throw (before the
// PPD is opened: from then on the session builder owns it and throws nothing).
OSStatus createWithPPDFile(CFStringRef ppdPath, CFStringRef deviceURI, CFStringRef printerID,
                           PMPrintSession* outSession) {
  auto path = cf::utf8Of(ppdPath);
  if (!path || path->empty()) return paramErr;
  struct stat info;
  if (stat(path->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return kPMFileNotFound;

  cf::CFRef<CFStringRef> defaultID;
  if (!printerID) {
    defaultID = printcore::makeString(std::filesystem::path(*path).stem().string());
    if (!defaultID) return memFullErr;
    printerID = defaultID.get();
  }

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  ppd_file_t* ppd = ppdOpenFile(path->c_str());
  if (!ppd) return kPMGeneralError;
  ppdMarkDefaults(ppd);
#pragma GCC diagnostic pop
  return printcore::buildSession(ppd, printerID, deviceURI, outSession);
}

}  // namespace

// 'PMSessionCreateWithPPDFile()' - A session for the PPD at ppdPath. kPMFileNotFound when
// there is no such file, kPMGeneralError when it is not a PPD.
OSStatus PMSessionCreateWithPPDFile(CFStringRef ppdPath, CFStringRef deviceURI, CFStringRef printerID,
                                    PMPrintSession* outSession) {
  if (!outSession) return paramErr;
  *outSession = nullptr;
  if (!ppdPath) return paramErr;
  return cf::guarded(OSStatus{memFullErr},
                     [&] { return createWithPPDFile(ppdPath, deviceURI, printerID, outSession); });
}
