// OptionNeighbours.cpp - the constraint table read once into neighbours by keyword.
#include "OptionNeighbours.h"

#include <strings.h>

#include <algorithm>

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace features {
namespace {

// Answers which records need a refresh after a choice change, so that a click need not redo all of
// them. build files each constraint under both of its options and each shown record under its
// keyword; touched then joins the two tables. Keywords are folded to lower case on both sides, so
// differences in ASCII case don't hide a match.
std::string Folded(const char* keyword) {
  std::string folded(keyword);
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

// 'MovesOtherMarks()' - Options whose marking unmarks or follows another option, or
// that CUPS tests by rules of its own.
bool MovesOtherMarks(const char* keyword) {
  return !strcasecmp(keyword, "PageSize") || !strcasecmp(keyword, "PageRegion") ||
         !strcasecmp(keyword, "InputSlot") || !strcasecmp(keyword, "ManualFeed") ||
         !strncasecmp(keyword, "AP_", 3) || !strncasecmp(keyword, "Custom", 6);
}

}  // namespace

void OptionNeighbours::clear() {
  built_ = everything_ = false;
  related_.clear();
  records_.clear();
}

void OptionNeighbours::build(ppd_file_t* ppd, const std::vector<std::string>& shown) {
  clear();
  for (int i = 0; i < ppd->num_attrs && !everything_; ++i)
    everything_ = ppd->attrs[i] && !strcasecmp(ppd->attrs[i]->name, "cupsUIConstraints");
  for (int i = 0; i < ppd->num_consts; ++i) {
    // A constraint counts both ways: one between Duplex and MediaType makes each a neighbour of
    // the other. Options that aren't shown are filed too and simply find no record later.
    std::string first = Folded(ppd->consts[i].option1), second = Folded(ppd->consts[i].option2);
    related_[first].push_back(second);
    related_[second].push_back(first);
  }
  for (size_t i = 0; i < shown.size(); ++i)
    records_[Folded(shown[i].c_str())].push_back(static_cast<CFIndex>(i));
  // Set last: if an allocation throws before this, touched returns false and the caller refreshes
  // everything.
  built_ = true;
}

bool OptionNeighbours::touched(const char* keyword, std::vector<CFIndex>* records) const {
  // False leaves *records as it was, so the caller must not use it then.
  if (!built_ || everything_ || MovesOtherMarks(keyword)) return false;
  records->clear();
  auto add = [&](const std::string& folded) {
    auto found = records_.find(folded);
    if (found != records_.end()) records->insert(records->end(), found->second.begin(), found->second.end());
  };
  std::string own = Folded(keyword);
  add(own);
  if (auto found = related_.find(own); found != related_.end())
    for (const std::string& other : found->second) add(other);
  // The PPD may name the same pair in several constraints, so a position can turn up more than
  // once; unique needs the sorted order to drop the repeats.
  std::sort(records->begin(), records->end());
  records->erase(std::unique(records->begin(), records->end()), records->end());
  return true;
}

}  // namespace features
