// DialogSession.h - the print session that the dialog works on.
#pragma once

#include <PrintCore/PMCore.h>

#include <string>

#include "HostOptions.h"

namespace host {

// Owns one print session: offline from a PPD file (or the built-in sample printer), or
// from a CUPS queue. The session is released with the holder.
class DialogSession {
 public:
  DialogSession() = default;
  ~DialogSession();
  DialogSession(const DialogSession&) = delete;
  DialogSession& operator=(const DialogSession&) = delete;

  // 'open()' - Make the session that options ask for. False with a one-line reason.
  bool open(const HostOptions& options, std::string& error);

  PMPrintSession get() const { return session_; }
  bool offline() const { return offline_; }
  // The printer's ID (the queue name for a queue session).
  const std::string& printerID() const { return printerID_; }
  // The printer's device URI.
  const std::string& deviceURI() const { return deviceURI_; }
  // The print-settings ticket (0 when the session has none).
  PMTicketRef settingsTicket() const;

 private:
  PMPrintSession session_ = nullptr;
  bool offline_ = true;
  std::string printerID_;
  std::string deviceURI_;
  std::string tempDir_;  // holds the sample PPD while the session lives
};

}  // namespace host
