// PPDKeywords.h - questions about PPD main keywords and the PPD's text encoding.
#pragma once

#include <CoreFoundation/CoreFoundation.h>
#include <cups/ppd.h>

// 'IsKorvanePrinter()' - True when the PPD's "KorPDE2ID" is exactly "Korvane".
Boolean IsKorvanePrinter(ppd_file_t* ppd);
// 'IsKeywordListedInPPD()' - True when the PPD has an attribute (with a value) named thisKeyword.
Boolean IsKeywordListedInPPD(ppd_file_t* ppd, const char* thisKeyword);
// 'GetKeywordValueFromPPD()' - The attribute's value as an ASCII string (new), or null.
CFStringRef GetKeywordValueFromPPD(ppd_file_t* ppd, const char* PDEKey);
// 'GetCFStringEncodingFromPPD()' - The encoding named by the PPD's LanguageEncoding (0, Mac Roman, by
// default).
void GetCFStringEncodingFromPPD(ppd_file_t* ppd, CFStringEncoding* encoding);
