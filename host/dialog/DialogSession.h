// DialogSession.h - the print session that the dialog works on.
#pragma once

#include <PrintCore/PMCore.h>

#include <string>

#include "Destinations.h"
#include "DialogSettings.h"

namespace host {

// Owns one print session: offline from a PPD file (or the built-in sample printer), or
// from a CUPS destination. The session is released with the holder.
class DialogSession {
 public:
  DialogSession() = default;
  ~DialogSession();
  DialogSession(const DialogSession&) = delete;
  DialogSession& operator=(const DialogSession&) = delete;

  // 'open()' - Make the session that options ask for: --ppd, the sample printer (for
  // --sample, or no -d), or the destination -d names. False with a one-line reason.
  bool open(const DialogSettings& options, std::string& error);
  // 'openDestination()' - Replace the session with one for the CUPS destination
  // "NAME" or "NAME/INSTANCE". False with a reason; the old session is kept then.
  bool openDestination(const std::string& spelling, std::string& error);
  // 'openFound()' - The same for a destination that FindDestination found, with the PPD
  // that came along (taken; the platform asks the server when there is none).
  bool openFound(Destination destination, FetchedPPD& ppd, std::string& error);

  PMPrintSession get() const { return session_; }
  bool offline() const { return offline_; }
  // The built-in sample printer.
  bool sample() const { return sample_; }
  // The CUPS destination of a queue session (its saved lpoptions).
  const Destination& destination() const { return destination_; }
  // The printer's ID (the queue name for a queue session).
  const std::string& printerID() const { return printerID_; }
  // The printer's device URI.
  const std::string& deviceURI() const { return deviceURI_; }
  // The PPD file of an offline session (the sample printer's written for it); "" for a
  // queue session, whose PPD is the server's.
  const std::string& ppdPath() const { return ppdPath_; }
  // The print-settings ticket (0 when the session has none).
  PMTicketRef settingsTicket() const;

 private:
  // Read the current printer's ID and device URI (fallbackID when it has no ID).
  void readPrinter(const std::string& fallbackID);

  PMPrintSession session_ = nullptr;
  bool offline_ = true;
  bool sample_ = false;
  Destination destination_;
  std::string printerID_;
  std::string deviceURI_;
  std::string ppdPath_;
  // 'removeSampleCopy()' - Remove the sample PPD's file and folder (once read).
  void removeSampleCopy();
  std::string tempDir_;  // holds the sample PPD until the session has read it
};

}  // namespace host
