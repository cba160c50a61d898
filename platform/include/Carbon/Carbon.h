/* Carbon.h - the toolbox part of the platform layer. */
#ifndef PLATFORM_CARBON_H
#define PLATFORM_CARBON_H

#include <Carbon/CarbonEvents.h>
#include <Carbon/Controls.h>
#include <Carbon/Dialogs.h>
#include <Carbon/Gestalt.h>
#include <Carbon/MacTypes.h>
#include <Carbon/Menus.h>
#include <Carbon/Resources.h>
#include <Carbon/Scrap.h>
#include <CoreFoundation/CoreFoundation.h>

#endif
