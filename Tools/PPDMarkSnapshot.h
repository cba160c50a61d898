// PPDMarkSnapshot.h - private: the marks of a PPD record, saved so that trying a choice
// with ppdMarkOption can be undone exactly.
//
// ppdMarkOption changes more than the tried option: marking PageSize unmarks PageRegion
// (and the reverse), InputSlot and ManualFeed unmark each other, page sizes follow
// PageSize, and every option's conflicted flag is recomputed. Putting the old choice
// back with ppdMarkOption would lose such marks, so the snapshot keeps the marked
// choices, the tried option's choice flags, the page sizes' flags and every option's
// conflicted flag, and restore() writes them back without evaluating constraints again.
#pragma once

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>
#pragma GCC diagnostic pop

#include <vector>

#include "PPDOptionConstraints.h"

namespace tools {

class PPDMarkSnapshot {
 public:
  // Saves the marks that trying a choice of option can change. Allocates: may throw
  // std::bad_alloc, before anything is changed.
  PPDMarkSnapshot(ppd_file_t* ppd, ppd_option_t* option);
  PPDMarkSnapshot(const PPDMarkSnapshot&) = delete;
  PPDMarkSnapshot& operator=(const PPDMarkSnapshot&) = delete;

  // Writes the saved marks and conflicted flags back. Allocates nothing.
  void restore() noexcept;

 private:
  ppd_file_t* ppd_;
  ppd_option_t* option_;
  std::vector<ppd_choice_t*> marked_;    // ppd->marked, in its order
  std::vector<char> optionChoiceFlags_;  // option_->choices[i].marked
  std::vector<char> sizeFlags_;          // ppd->sizes[i].marked
  std::vector<char> conflicted_;         // every option's flag, in group order
};

// 'ForEachOption()' - Calls fn(option) for every option of every group and subgroup,
// in file order, without touching the PPD's option iterator.
template <typename Fn>
void ForEachOption(ppd_file_t* ppd, Fn&& fn) {
  for (int g = 0; g < ppd->num_groups; ++g) {
    ppd_group_t& group = ppd->groups[g];
    for (int o = 0; o < group.num_options; ++o) fn(&group.options[o]);
    for (int s = 0; s < group.num_subgroups; ++s) {
      ppd_group_t& sub = group.subgroups[s];
      for (int o = 0; o < sub.num_options; ++o) fn(&sub.options[o]);
    }
  }
}

// ChoiceTrier - answers, for the choices of one option, whether each one once marked
// leaves the option in conflict. Most options are answered from their own constraints
// (OptionConstraints); the rest are tried with ppdMarkOption, and one snapshot, made at
// the first such try, serves every choice. The PPD's marks, conflict flags and option
// cursor are as before after each answer.
class ChoiceTrier {
 public:
  ChoiceTrier(ppd_file_t* ppd, ppd_option_t* option) noexcept;
  ~ChoiceTrier();
  ChoiceTrier(const ChoiceTrier&) = delete;
  ChoiceTrier& operator=(const ChoiceTrier&) = delete;

  // False when memory for the constraints or the snapshot runs out: nothing is then
  // tried.
  bool conflicted(const char* choice) noexcept;
  // The same answer for the option's choice at index (false outside its choices), for
  // callers walking the choices in order: no lookups by name.
  bool conflictedAt(int index) noexcept;

 private:
  bool triedWithCups(const char* choice) noexcept;
  bool isMarked(const char* choice) noexcept;
  ppd_choice_t* firstNamedLike(int index) noexcept;

  ppd_file_t* ppd_;
  ppd_option_t* option_;
  const OptionConstraints* constraints_ = nullptr;  // the walk's, or owned_
  OptionConstraints* owned_ = nullptr;
  PPDMarkSnapshot* snapshot_ = nullptr;
  bool cursorSaved_ = false;
  // The option's marked choice as ppdIsMarked finds it, looked up once: every try puts
  // the marks back as they were.
  ppd_choice_t* marked_ = nullptr;
  bool markedKnown_ = false;
  // For options of many choices: each choice's first equal name (firstNamedLike), made
  // at the first need; empty while not made.
  std::vector<int> firstNamed_;
};

// OptionCursorGuard - keeps the options array's cursor (which ppdFindOption moves) for
// a caller walking the options with ppdFirstOption/ppdNextOption.
class OptionCursorGuard {
 public:
  explicit OptionCursorGuard(ppd_file_t* ppd) noexcept;
  ~OptionCursorGuard();
  OptionCursorGuard(const OptionCursorGuard&) = delete;
  OptionCursorGuard& operator=(const OptionCursorGuard&) = delete;

 private:
  ppd_file_t* ppd_;
  bool saved_;  // CUPS keeps a bounded stack of saved cursors
};

}  // namespace tools
