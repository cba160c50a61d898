// SamplePrinter.h - the built-in sample printer and test page, embedded at build time so
// that the installed program needs no source tree.
#pragma once

#include <string_view>

namespace host {

// The sample printer's PPD text (the maker's KV line, default PIN rules).
std::string_view SamplePrinterPPD();
// The printer ID of the sample printer's offline session.
inline constexpr const char* kSamplePrinterID = "KorvaneSample";
// The default offline device URI.
inline constexpr const char* kDefaultOfflineDeviceURI = "socket://localhost";
// Our one-page test document, PostScript (what the maker's printers take natively).
std::string_view TestPageDocument();
inline constexpr const char* kTestPageFormat = "application/postscript";
inline constexpr const char* kTestPageTitle = "Job Routing test page";

}  // namespace host
