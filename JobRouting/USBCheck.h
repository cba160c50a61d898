// USBCheck.h - whether the session's printer is connected by USB, as the CUPS status
// tool reports its device.
#pragma once

#include <PrintCore/PMCore.h>

// The status tool and how long its answer may take before it is ended.
#define kStatusToolPath "/usr/bin/lpstat"
// The first line is read far enough to hold "device for ", the longest printer ID, ": "
// and the URI's scheme.
enum { kStatusToolTimeoutMs = 5000, kPrinterIDBufferSize = 150, kDeviceLineLimit = 255 };

// 'IsUSBPrinter()' - True when the first line that the status tool prints for the current
// printer's device is "device for ID: URI" with a URI of the usb scheme (IsUSBDeviceURI).
// False on every failure, for a printer ID that begins with "-", and when the tool does
// not end within the time limit.
Boolean IsUSBPrinter(PMPrintSession printSession);

// 'IsUSBPrinterWithTool()' - The same check with the tool at toolPath. Internal: the
// bundle never exports it; IsUSBPrinter always passes the fixed path.
Boolean IsUSBPrinterWithTool(PMPrintSession printSession, const char* toolPath);
