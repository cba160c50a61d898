// HoldingQueue.h - whether a queue can hold jobs: its PPD runs the maker's filter.
//
// Only the filter turns the routing entries into the printer's job-retention commands; a
// queue without it sends plain PostScript, which the printer prints at once.
#pragma once

#include <cups/ppd.h>

#include <string_view>

namespace routing {

// The maker's filter program, as a PPD's *cupsFilter2 or *cupsFilter line names it.
inline constexpr std::string_view kFilterProgram = "korvane-pjl";

// 'RunsRoutingFilter()' - True when one of ppd's *cupsFilter2 or *cupsFilter lines names
// the maker's filter as its program (the last word, with or without a folder); false for
// a null ppd.
bool RunsRoutingFilter(ppd_file_t* ppd);

}  // namespace routing
