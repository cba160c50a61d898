// PDEUseResFile.h - makes the plug-in's resource file current for one scope.
#pragma once

#include <Carbon/Resources.h>

// Each entry point holds one of these from its null tests to its return, on every path,
// so templates are found in our own file and the host's current file comes back.
class PDE_UseResFile {
 public:
  explicit PDE_UseResFile(SInt16 theResFile) : mtheResFile(CurResFile()) { UseResFile(theResFile); }
  ~PDE_UseResFile() { UseResFile(mtheResFile); }
  PDE_UseResFile(const PDE_UseResFile&) = delete;
  PDE_UseResFile& operator=(const PDE_UseResFile&) = delete;

 private:
  SInt16 mtheResFile;  // the file that was current when the switch was made
};
