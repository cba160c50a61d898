// PPDText.h - a PPD's human-readable texts (option and choice translations) as strings.
#pragma once

#include <CoreFoundation/CoreFoundation.h>
#include <cups/ppd.h>

// 'CreateStringFromPPDText()' - New string (caller releases) of a text of ppd, or null
// when it does not convert. Decoded in the PPD's LanguageEncoding; when the PPD names
// none (or ppd is null), as UTF-8, which libcups hands out for such a file. A UTF-8 text
// that libcups cut inside a character keeps its whole characters.
CFStringRef CreateStringFromPPDText(ppd_file_t* ppd, const char* text);
