// Screenshot.h - a part of the X server's screen written as a PNG.
#pragma once

#include <string>

#include "WindowSession.h"

// 'SaveScreenshot()' - Crop the XWD screen image (as Xvfb keeps it) to rect (screen
// coordinates) and write it to pngPath. False with a reason.
bool SaveScreenshot(const std::string& xwdPath, const WindowRect& rect, const std::string& pngPath,
                    std::string& error);
