// HoldingQueue.cpp - the PPD's filter lines read for the maker's filter.
#include "HoldingQueue.h"

// libcups marks its PPD API deprecated; this file reads the PPD's filter lines.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace routing {
namespace {

// 'NamesFilter()' - True when the filter line's program (its last word, less any folder)
// is the maker's filter.
bool NamesFilter(std::string_view line) {
  size_t end = line.find_last_not_of(" \t");
  if (end == std::string_view::npos) return false;
  line = line.substr(0, end + 1);
  size_t start = line.find_last_of(" \t/");
  std::string_view program = start == std::string_view::npos ? line : line.substr(start + 1);
  return program == kFilterProgram;
}

}  // namespace

bool RunsRoutingFilter(ppd_file_t* ppd) {
  if (!ppd) return false;
  for (const char* keyword : {"cupsFilter2", "cupsFilter"})
    for (ppd_attr_t* attr = ppdFindAttr(ppd, keyword, nullptr); attr;
         attr = ppdFindNextAttr(ppd, keyword, nullptr))
      if (attr->value && NamesFilter(attr->value)) return true;
  return false;
}

}  // namespace routing
