// PPDConstraintIndex.h - private: a PPD's options by keyword and its constraints by the
// options they name, gathered in one pass over each, so that an option's constraints
// are found without reading the whole table again for every option.
#pragma once

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>
#pragma GCC diagnostic pop

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "PPDOptionConstraints.h"

namespace tools {

class PPDConstraintIndex {
 public:
  // Reads ppd's options, constraints and attributes once. Allocates: may throw
  // std::bad_alloc. Moves none of the PPD's cursors.
  explicit PPDConstraintIndex(ppd_file_t* ppd);

  // Whether the PPD has cupsUIConstraints, which CUPS tests besides the table.
  bool hasCupsConstraints() const { return hasCupsConstraints_; }
  // The last PageSize and PageRegion options in file order, or null.
  ppd_option_t* pageSize() const { return pageSize_; }
  ppd_option_t* pageRegion() const { return pageRegion_; }
  // The first option of the keyword (ASCII letters in any case), in file order, or null.
  ppd_option_t* option(const char* keyword) const;
  // Positions in ppd->consts of the constraints whose first or second option is
  // keyword (in any case), in table order.
  const std::vector<int>& constraintsNaming(const char* keyword) const;
  // The constraints of option (one of ppd's) gathered from this index, once per option
  // while the index lives. Allocates: may throw std::bad_alloc.
  const OptionConstraints& constraintsOf(ppd_file_t* ppd, ppd_option_t* option) const;

 private:
  std::unordered_map<std::string, ppd_option_t*> options_;
  std::unordered_map<std::string, std::vector<int>> constraints_;
  ppd_option_t* pageSize_ = nullptr;
  ppd_option_t* pageRegion_ = nullptr;
  bool hasCupsConstraints_ = false;
  mutable std::unordered_map<const ppd_option_t*, std::unique_ptr<OptionConstraints>> gathered_;
};

// 'FoldedKeyword()' - keyword with ASCII letters in lower case: the index's key.
std::string FoldedKeyword(const char* keyword);

}  // namespace tools
