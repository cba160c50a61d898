// HostText.h - the host's own texts (buttons, frame, key help, messages), looked up in
// the host's strings tables in the preferred languages, as the panes' texts are: the
// English text is the key and the default.
//
// host/common/ - utilities under every part: texts and messages, paths, private files, JSON, signals.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

#include <string>

namespace host {

// 'OpenHostTexts()' - Use the host's resource bundle at bundlePath (a folder with
// Contents/Info.plist and Contents/Resources/<Language>.lproj/Localizable.strings).
// False when it is not there: the texts are then English.
bool OpenHostTexts(const std::string& bundlePath);
// 'CloseHostTexts()' - Release the bundle (the texts are English again).
void CloseHostTexts();

// 'HostText()' - The translation of the English text key in the first preferred language
// that has it; key itself when none does.
std::string HostText(const char* key);

// 'HostFormat()' - The translated format of key filled with one number (%d).
std::string HostFormat(const char* key, int number);
// 'HostFormat()' - The translated format of key filled with one text (%@).
std::string HostFormat(const char* key, const std::string& text);

}  // namespace host
