// PPDOptionConstraints.h - private: the constraints of a PPD that name one option, so
// that trying one of its choices tests those alone instead of every constraint.
//
// Marking a choice with ppdMarkOption re-tests every constraint of the PPD, the largest
// real ones have thousands. The option's own conflict flag afterwards depends only on
// the constraints that name the option: it is set when one of them has every term
// satisfied by the marks. One pass over the constraint table gathers those; a choice is
// then answered from the marks, without marking it. Where CUPS's marking does more than
// mark the one choice (page sizes and regions, input slots and manual feed, first-page
// options, custom values, pick-many options, cupsUIConstraints), usable() is false and
// the caller tries the choice with CUPS itself.
#pragma once

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>
#pragma GCC diagnostic pop

#include <vector>

namespace tools {

class PPDConstraintIndex;

class OptionConstraints {
 public:
  // Gathers the constraints of ppd that name option: from index when given (made for
  // ppd), else by reading the whole table. Allocates: may throw std::bad_alloc. Moves
  // none of the PPD's cursors.
  OptionConstraints(ppd_file_t* ppd, ppd_option_t* option, const PPDConstraintIndex* index = nullptr);

  // True when conflicted() gives CUPS's answer for every choice it accepts.
  bool usable() const { return usable_; }
  // True when choice (the option's own) accepts no answer here: a custom value.
  static bool needsCups(const char* choice);

  // Whether the option is in conflict once choice is marked, the other marks as now.
  bool conflicted(ppd_choice_t* choice) const noexcept;
  // Whether one of the constraints holds with the marks as they are: the option's
  // conflicted flag as ppdConflicts sets it.
  bool holdsNow() const noexcept;

 private:
  struct Term {
    ppd_option_t* option = nullptr;
    ppd_choice_t* choice = nullptr;  // null: any choice but None, Off or False
    bool pageSize = false;           // PageSize or PageRegion: the page size marked
  };
  struct Constraint {
    Term first, second;
  };

  bool resolve(ppd_file_t* ppd, const PPDConstraintIndex* index, const char* keyword, const char* choice,
               Term* term);
  bool satisfied(const Term& term, ppd_choice_t* tried) const noexcept;
  bool satisfiedNow(const Term& term) const noexcept;

  ppd_option_t* option_;
  ppd_option_t* pageSize_ = nullptr;
  ppd_option_t* pageRegion_ = nullptr;
  std::vector<Constraint> constraints_;
  bool usable_ = true;
};

}  // namespace tools
