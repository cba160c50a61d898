// OptionNeighbours.h - which shown options a choice change can touch: the option itself
// and the options it shares a constraint with, whose conflict marks follow its marks.
// Options whose marking moves other marks (page sizes and regions, input slots and
// manual feed, first-page options) and PPDs with cupsUIConstraints touch every option.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

#include <string>
#include <unordered_map>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>
#pragma GCC diagnostic pop

namespace features {

class OptionNeighbours {
 public:
  // Reads ppd's constraints once; shown holds the shown options' keywords in record
  // order. Allocates: may throw std::bad_alloc.
  void build(ppd_file_t* ppd, const std::vector<std::string>& shown);
  void clear();

  // 'touched()' - The positions of the records a change of keyword's choice can touch,
  // into *records (sorted); false when it can touch any (or nothing was built).
  bool touched(const char* keyword, std::vector<CFIndex>* records) const;

 private:
  bool built_ = false;
  bool everything_ = false;
  std::unordered_map<std::string, std::vector<std::string>> related_;  // folded keywords
  std::unordered_map<std::string, std::vector<CFIndex>> records_;      // folded keyword -> records
};

}  // namespace features
