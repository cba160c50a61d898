// AccessibleTree.h - what an application shows to assistive technologies: its
// accessible tree read over AT-SPI, as a screen reader reads it.
#pragma once

#include <string>
#include <vector>

// 'AccessibleTexts()' - One line per node of the accessible tree of the application
// named appName ("role | name | description | text"), read over the AT-SPI bus of the
// session bus at busAddress. Waits up to 15 s for the application to register. Empty
// with error set when it cannot be read.
std::vector<std::string> AccessibleTexts(const std::string& busAddress, const std::string& appName,
                                         std::string& error);
