// TestPage.cpp - the one-page PostScript document printed when no --file is given.
#include "SamplePrinter.h"

namespace host {

std::string_view TestPageDocument() {
  static constexpr std::string_view kPage =
      "%!PS-Adobe-3.0\n"
      "%%Title: Job Routing test page\n"
      "%%Pages: 1\n"
      "%%EndComments\n"
      "%%Page: 1 1\n"
      "/Helvetica findfont 24 scalefont setfont\n"
      "72 720 moveto (Job Routing test page) show\n"
      "/Helvetica findfont 12 scalefont setfont\n"
      "72 690 moveto (Printed by printdialog. Where this job went depends on the Print To choice.) show\n"
      "showpage\n"
      "%%EOF\n";
  return kPage;
}

}  // namespace host
