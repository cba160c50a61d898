// PPDMarkSnapshot.cpp - saving and putting back a PPD record's marks.
#include "PPDMarkSnapshot.h"

#include <cstring>
#include <new>
#include <string>
#include <unordered_map>

#include "PPDConstraintIndex.h"
#include "PPDOptionLists.h"
#include "PPDOptionWalk.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace tools {

PPDMarkSnapshot::PPDMarkSnapshot(ppd_file_t* ppd, ppd_option_t* option) : ppd_(ppd), option_(option) {
  // The marked choices: CUPS keeps them in ppd->marked, the record its lookups use.
  if (ppd->marked) {
    marked_.reserve(static_cast<size_t>(cupsArrayCount(ppd->marked)));
    for (int i = 0; i < cupsArrayCount(ppd->marked); ++i)
      marked_.push_back(static_cast<ppd_choice_t*>(cupsArrayIndex(ppd->marked, i)));
  }
  optionChoiceFlags_.resize(static_cast<size_t>(option->num_choices));
  for (int i = 0; i < option->num_choices; ++i) optionChoiceFlags_[i] = option->choices[i].marked;
  sizeFlags_.resize(static_cast<size_t>(ppd->num_sizes));
  for (int i = 0; i < ppd->num_sizes; ++i) sizeFlags_[i] = static_cast<char>(ppd->sizes[i].marked);
  ForEachOption(ppd, [this](ppd_option_t* o) { conflicted_.push_back(static_cast<char>(o->conflicted)); });
}

void PPDMarkSnapshot::restore() noexcept {
  // Unmark what is marked now, then mark the saved choices again. cupsArrayAdd keeps
  // the array's sort order and only fails when memory runs out; the array never grows
  // beyond the size it had when the snapshot was taken plus the one tried choice.
  if (ppd_->marked) {
    for (void* c = cupsArrayFirst(ppd_->marked); c; c = cupsArrayNext(ppd_->marked))
      static_cast<ppd_choice_t*>(c)->marked = 0;
    cupsArrayClear(ppd_->marked);
    for (ppd_choice_t* c : marked_) {
      c->marked = 1;
      cupsArrayAdd(ppd_->marked, c);
    }
  }
  for (int i = 0; i < option_->num_choices && i < static_cast<int>(optionChoiceFlags_.size()); ++i)
    option_->choices[i].marked = optionChoiceFlags_[i];
  for (int i = 0; i < ppd_->num_sizes && i < static_cast<int>(sizeFlags_.size()); ++i)
    ppd_->sizes[i].marked = sizeFlags_[i];
  size_t next = 0;
  ForEachOption(ppd_, [this, &next](ppd_option_t* o) {
    if (next < conflicted_.size()) o->conflicted = conflicted_[next++];
  });
}

ChoiceTrier::ChoiceTrier(ppd_file_t* ppd, ppd_option_t* option) noexcept : ppd_(ppd), option_(option) {
  // ppdFindOption and ppdMarkOption move the options array's cursor; keep the caller's
  // iteration intact.
  cursorSaved_ = cupsArraySave(ppd_->options) != 0;
  try {
    if (const PPDConstraintIndex* index = PPDOptionWalk::IndexFor(ppd))
      constraints_ = &index->constraintsOf(ppd, option);
    else
      constraints_ = owned_ = new OptionConstraints(ppd, option);
  } catch (const std::bad_alloc&) {
    constraints_ = nullptr;  // nothing is answered
  }
}

ChoiceTrier::~ChoiceTrier() {
  delete snapshot_;
  delete owned_;
  if (cursorSaved_) cupsArrayRestore(ppd_->options);
}

OptionCursorGuard::OptionCursorGuard(ppd_file_t* ppd) noexcept
    : ppd_(ppd), saved_(ppd && cupsArraySave(ppd->options) != 0) {}

OptionCursorGuard::~OptionCursorGuard() {
  if (saved_) cupsArrayRestore(ppd_->options);
}

bool ChoiceTrier::conflicted(const char* choice) noexcept {
  if (!constraints_) return false;
  // Already marked: CUPS computed the option's flag when it was marked.
  if (isMarked(choice)) return IsOptionInConflict(ppd_, option_);
  if (constraints_->usable() && !OptionConstraints::needsCups(choice))
    if (ppd_choice_t* tried = ppdFindChoice(option_, choice)) return constraints_->conflicted(tried);
  return triedWithCups(choice);
}

bool ChoiceTrier::conflictedAt(int index) noexcept {
  if (!constraints_ || index < 0 || index >= option_->num_choices) return false;
  const char* choice = option_->choices[index].choice;
  if (isMarked(choice)) return IsOptionInConflict(ppd_, option_);
  if (constraints_->usable() && !OptionConstraints::needsCups(choice))
    return constraints_->conflicted(firstNamedLike(index));
  return triedWithCups(choice);
}

// 'isMarked()' - ppdIsMarked for the option: its marked choice has this name. A pick-many
// option may have several marked, so CUPS is asked each time.
bool ChoiceTrier::isMarked(const char* choice) noexcept {
  if (option_->ui == PPD_UI_PICKMANY) return ppdIsMarked(ppd_, option_->keyword, choice);
  if (!markedKnown_) {
    marked_ = ppdFindMarkedChoice(ppd_, option_->keyword);
    markedKnown_ = true;
  }
  return marked_ && std::strcmp(marked_->choice, choice) == 0;
}

// 'firstNamedLike()' - The choice that ppdFindChoice gives for the name of the choice at
// index: the first whose name is equal in ASCII letters of any case. Many choices are
// filed by their folded names once (a scan per choice would be quadratic).
ppd_choice_t* ChoiceTrier::firstNamedLike(int index) noexcept {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  constexpr int kScanned = 8;
  if (option_->num_choices > kScanned) {
    try {
      if (firstNamed_.empty()) {
        std::unordered_map<std::string, int> first;
        firstNamed_.resize(static_cast<size_t>(option_->num_choices));
        for (int i = 0; i < option_->num_choices; ++i) {
          std::string folded = option_->choices[i].choice;
          for (char& c : folded) c = lower(c);
          firstNamed_[static_cast<size_t>(i)] = first.emplace(folded, i).first->second;
        }
      }
      return &option_->choices[firstNamed_[static_cast<size_t>(index)]];
    } catch (const std::bad_alloc&) {
      firstNamed_.clear();  // scanned below
    }
  }
  const char* name = option_->choices[index].choice;
  for (int j = 0; j < index; ++j) {
    const char* other = option_->choices[j].choice;
    if (lower(other[0]) != lower(name[0])) continue;
    const char *a = name, *b = other;
    while (*a && lower(*a) == lower(*b)) ++a, ++b;
    if (!*a && !*b) return &option_->choices[j];
  }
  return &option_->choices[index];
}

// 'triedWithCups()' - Mark the choice with CUPS, read the option's flag, put the marks
// back.
bool ChoiceTrier::triedWithCups(const char* choice) noexcept {
  if (!snapshot_) {
    try {
      snapshot_ = new PPDMarkSnapshot(ppd_, option_);
    } catch (const std::bad_alloc&) {
      return false;  // nothing was changed yet
    }
  }
  ppdMarkOption(ppd_, option_->keyword, choice);
  bool result = IsOptionInConflict(ppd_, option_);
  snapshot_->restore();
  return result;
}

}  // namespace tools
