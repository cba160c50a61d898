// PPDConstraintIndex.cpp - one pass over a PPD's options and constraints.
#include "PPDConstraintIndex.h"

#include <strings.h>

#include "PPDMarkSnapshot.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace tools {

// Both maps are filled and searched through this fold, so "PageSize" and "PAGESIZE" meet at
// "pagesize". Other bytes stay as they are; keyword must not be null.
std::string FoldedKeyword(const char* keyword) {
  std::string folded(keyword);
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

PPDConstraintIndex::PPDConstraintIndex(ppd_file_t* ppd) {
  for (int i = 0; i < ppd->num_attrs && !hasCupsConstraints_; ++i)
    hasCupsConstraints_ = ppd->attrs[i] && !strcasecmp(ppd->attrs[i]->name, "cupsUIConstraints");
  ForEachOption(ppd, [this](ppd_option_t* o) {
    // emplace keeps the first option of a repeated keyword, while the two assignments below let
    // the last one win.
    options_.emplace(FoldedKeyword(o->keyword), o);
    if (!strcasecmp(o->keyword, "PageSize")) pageSize_ = o;
    if (!strcasecmp(o->keyword, "PageRegion")) pageRegion_ = o;
  });
  for (int i = 0; i < ppd->num_consts; ++i) {
    const ppd_const_t& c = ppd->consts[i];
    std::string first = FoldedKeyword(c.option1), second = FoldedKeyword(c.option2);
    constraints_[first].push_back(i);
    // A constraint between two choices of one option is listed once, not twice, under its keyword.
    if (second != first) constraints_[second].push_back(i);
  }
}

ppd_option_t* PPDConstraintIndex::option(const char* keyword) const {
  auto found = options_.find(FoldedKeyword(keyword));
  return found == options_.end() ? nullptr : found->second;
}

const std::vector<int>& PPDConstraintIndex::constraintsNaming(const char* keyword) const {
  // Static, so the reference returned for an unknown keyword stays valid.
  static const std::vector<int> kNone;
  auto found = constraints_.find(FoldedKeyword(keyword));
  return found == constraints_.end() ? kNone : found->second;
}

const OptionConstraints& PPDConstraintIndex::constraintsOf(ppd_file_t* ppd, ppd_option_t* option) const {
  auto found = gathered_.find(option);
  if (found != gathered_.end()) return *found->second;
  // Stored only once built, so an exception caches nothing. MarkWithNeighbours keeps pointers to
  // earlier results while asking for more; the map's growth does not move them.
  auto made = std::make_unique<OptionConstraints>(ppd, option, this);
  return *gathered_.emplace(option, std::move(made)).first->second;
}

}  // namespace tools
