// PDFConversion.h - a PostScript document made into PDF by Ghostscript (pdfwrite), for
// printing to a PDF file and for the window's preview.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace host {

// What one conversion may take: its pages (0 for the document's end), its time, and
// the size of the PDF it writes.
struct PDFConversionLimits {
  int lastPage = 0;
  int seconds = 60;
  size_t maxBytes = 256u << 20;
};

// Why a conversion ended before Ghostscript did.
enum class ConversionStop { None, Cancelled, Signal };

// What may end a conversion early, and (set by it) what did.
struct PDFConversionWaits {
  // Asked on the calling thread about every 10 ms while Ghostscript works; true ends it
  // (the window pumps its events here).
  std::function<bool()> cancelRequested;
  // Whether SIGINT, SIGTERM and SIGHUP (held by an InterruptCatcher) end it.
  bool watchSignals = false;
  ConversionStop stop = ConversionStop::None;
  int signal = 0;  // the signal that ended it
};

// 'GhostscriptPath()' - The Ghostscript program the build found (gs), by its full path.
std::string GhostscriptPath();

// 'PDFConversionAvailable()' - False when that program is not there.
bool PDFConversionAvailable();

// 'ConvertPostScriptToPDF()' - The PostScript document as PDF. Ghostscript runs without
// a shell (arguments as argv, -dSAFER, an environment of PATH and TMPDIR only, none of
// our descriptors), reads the document on its standard input and writes into a private
// temporary folder (mode 0700) that is read back and removed. It is killed when it runs
// past limits.seconds or writes more than limits.maxBytes, when waits asks for it (then
// waits->stop says why), and when the calling thread ends first (the program killed).
// The folder's name carries our process ID: a folder that a process killed meanwhile
// left behind is removed by the next conversion. False with a one-line reason
// (Ghostscript's own message among it).
bool ConvertPostScriptToPDF(std::string_view postscript, const PDFConversionLimits& limits, std::string& pdf,
                            std::string& error, PDFConversionWaits* waits = nullptr);

// 'RemoveConversionLeftovers()' - Remove the conversion folders in folder (TMPDIR) that
// processes which have ended left; only folders of our own user. Done by every
// conversion before it starts.
void RemoveConversionLeftovers(const std::string& folder);

}  // namespace host
