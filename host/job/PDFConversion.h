// PDFConversion.h - a PostScript document made into PDF by Ghostscript (pdfwrite), for
// printing to a PDF file and for the window's preview.
#pragma once

#include <cstddef>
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

// 'GhostscriptPath()' - The Ghostscript program the build found (gs), by its full path.
std::string GhostscriptPath();

// 'PDFConversionAvailable()' - False when that program is not there.
bool PDFConversionAvailable();

// 'ConvertPostScriptToPDF()' - The PostScript document as PDF. Ghostscript runs without
// a shell (arguments as argv, -dSAFER, an environment of PATH and TMPDIR only, none of
// our descriptors), reads the document on its standard input and writes into a private
// temporary folder (mode 0700) that is read back and removed. It is killed when it runs
// past limits.seconds or writes more than limits.maxBytes, and when the calling thread
// ends first (the program killed). False with a one-line reason (Ghostscript's own
// message among it).
bool ConvertPostScriptToPDF(std::string_view postscript, const PDFConversionLimits& limits, std::string& pdf,
                            std::string& error);

}  // namespace host
