// PortalHandOver.h - the window program as the print portal backend's dialog (--portal
// FD). When Print is pressed, the settings the application lays its pages out by (GTK
// print-settings and page-setup keys, never a secret) go to the backend, which answers
// the application and keeps this process waiting; the document the application then
// renders comes back as a descriptor and is sent by the dialog's own job path, so the
// PIN never leaves this process. The outcome goes back to the backend.
#pragma once

#include <chrono>
#include <string>

#include "DialogSession.h"
#include "PortalLink.h"
#include "PrintDialog.h"

namespace host {

// How long a prepared job waits for the application's document.
inline constexpr int kPortalDocumentWaitSeconds = 600;
// How long the application's document may take to be read to its end.
inline constexpr int kPortalDocumentReadSeconds = 120;
// The largest document the portal hands over.
inline constexpr size_t kMaxPortalDocumentBytes = 512u * 1024 * 1024;

// 'PreparedRecord()' - The "prepared" record for a job: "setting.KEY" fields (GTK print
// settings: printer, n-copies, print-pages, page-ranges counted from 0, and collate,
// reverse, duplex, number-up, orientation where the job has them) and "page.KEY" fields
// (the page size's PPDName, DisplayName, Width, Height and margins in millimetres) from
// the PPD (a ppd_file_t, may be null). The job's options hold no secret.
PortalRecord PreparedRecord(const PrintResult& job, void* ppd);

// 'PortalResultRecord()' - "printed" (job, destination) or "failed" (message).
PortalRecord PortalResultRecord(int exitStatus, const PrintResult& result);

// 'AwaitPortalDocument()' - Send prepared over the link and wait (up to
// kPortalDocumentWaitSeconds) for the "document" record; its descriptor's bytes into
// document. False with a reason when the backend gave up, closed the link or the
// document cannot be read.
bool AwaitPortalDocument(int socket, const PortalRecord& prepared, std::string& document, std::string& error);

// 'ReadPortalDocument()' - The whole document from fd (at most kMaxPortalDocumentBytes, not
// empty) within limit; false with a reason otherwise.
bool ReadPortalDocument(int fd, std::chrono::milliseconds limit, std::string& document, std::string& error);

}  // namespace host
