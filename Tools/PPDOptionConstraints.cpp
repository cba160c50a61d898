// PPDOptionConstraints.cpp - one option's constraints, tested from the marks.
#include "PPDOptionConstraints.h"

#include <strings.h>

#include <cstring>

#include "PPDConstraintIndex.h"
#include "PPDMarkSnapshot.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace tools {

namespace {

// 'IsOffName()' - The choices that a term without a choice does not match.
bool IsOffName(const char* choice) {
  return !strcasecmp(choice, "None") || !strcasecmp(choice, "Off") || !strcasecmp(choice, "False");
}

// 'IsPageSizeKeyword()' - PageSize and PageRegion: CUPS tests their terms against the
// page size marked in either.
bool IsPageSizeKeyword(const char* keyword) {
  return !strcasecmp(keyword, "PageSize") || !strcasecmp(keyword, "PageRegion");
}

// 'MarksOthers()' - Options whose marking unmarks or follows another option, or that
// CUPS tests with rules of their own.
bool MarksOthers(const char* keyword) {
  return IsPageSizeKeyword(keyword) || !strcasecmp(keyword, "InputSlot") ||
         !strcasecmp(keyword, "ManualFeed") || !strncasecmp(keyword, "AP_", 3);
}

// 'HasCupsConstraints()' - Whether the PPD has cupsUIConstraints, which CUPS tests
// besides the constraint table. Keeps the attributes' cursor.
bool HasCupsConstraints(ppd_file_t* ppd) {
  for (int i = 0; i < ppd->num_attrs; ++i)
    if (ppd->attrs[i] && !strcasecmp(ppd->attrs[i]->name, "cupsUIConstraints")) return true;
  return false;
}

// 'MarkedChoice()' - The option's first marked choice, or null.
ppd_choice_t* MarkedChoice(ppd_option_t* option) {
  for (int i = 0; i < option->num_choices; ++i)
    if (option->choices[i].marked) return &option->choices[i];
  return nullptr;
}

}  // namespace

bool OptionConstraints::needsCups(const char* choice) {
  return !strncasecmp(choice, "Custom.", 7);
}

OptionConstraints::OptionConstraints(ppd_file_t* ppd, ppd_option_t* option, const PPDConstraintIndex* index)
    : option_(option) {
  if (option->ui == PPD_UI_PICKMANY || MarksOthers(option->keyword) ||
      (index ? index->hasCupsConstraints() : HasCupsConstraints(ppd))) {
    usable_ = false;
    return;
  }
  if (index) {
    pageSize_ = index->pageSize();
    pageRegion_ = index->pageRegion();
  } else {
    ForEachOption(ppd, [this](ppd_option_t* o) {
      if (!strcasecmp(o->keyword, "PageSize")) pageSize_ = o;
      if (!strcasecmp(o->keyword, "PageRegion")) pageRegion_ = o;
    });
  }
  auto add = [&](const ppd_const_t& c) {
    Constraint constraint;
    if (resolve(ppd, index, c.option1, c.choice1, &constraint.first) &&
        resolve(ppd, index, c.option2, c.choice2, &constraint.second))
      constraints_.push_back(constraint);
  };
  if (index) {
    for (int i : index->constraintsNaming(option->keyword)) {
      if (!usable_) break;
      add(ppd->consts[i]);
    }
    return;
  }
  for (int i = 0; i < ppd->num_consts && usable_; ++i) {
    const ppd_const_t& c = ppd->consts[i];
    if (strcasecmp(c.option1, option->keyword) && strcasecmp(c.option2, option->keyword)) continue;
    add(c);
  }
}

// 'resolve()' - The term for keyword and choice (empty: any but None, Off, False).
// False when it names no option or choice of the PPD: the constraint never applies.
// Clears usable_ for terms whose test is CUPS's own.
bool OptionConstraints::resolve(ppd_file_t* ppd, const PPDConstraintIndex* index, const char* keyword,
                                const char* choice, Term* term) {
  if (index) {
    term->option = index->option(keyword);
  } else {
    ForEachOption(ppd, [&](ppd_option_t* o) {
      if (!term->option && !strcasecmp(o->keyword, keyword)) term->option = o;
    });
  }
  if (!term->option && !strncasecmp(keyword, "Custom", 6)) {
    // "CustomPageSize True" is CUPS's name for a custom page size, tested as PageSize
    // "Custom"; other custom names are left to CUPS.
    if (!strcasecmp(keyword, "CustomPageSize") && !strcasecmp(choice, "True") && pageSize_) {
      term->option = pageSize_;
      term->choice = ppdFindChoice(pageSize_, "Custom");
      term->pageSize = true;
    }
    if (!term->choice) usable_ = false;
    return term->choice != nullptr;
  }
  if (!term->option) return false;
  if (choice[0]) {
    term->choice = ppdFindChoice(term->option, choice);
    if (!term->choice) return false;
  }
  term->pageSize = IsPageSizeKeyword(keyword);
  if (term->option->ui == PPD_UI_PICKMANY || (term->pageSize && !term->choice)) usable_ = false;
  return true;
}

bool OptionConstraints::satisfied(const Term& term, ppd_choice_t* tried) const noexcept {
  if (term.option == option_) return term.choice ? term.choice == tried : !IsOffName(tried->choice);
  return satisfiedNow(term);
}

// 'satisfiedNow()' - The term against the marks as they are.
bool OptionConstraints::satisfiedNow(const Term& term) const noexcept {
  if (term.pageSize) {
    ppd_choice_t* marked = pageSize_ ? MarkedChoice(pageSize_) : nullptr;
    if (!marked && pageRegion_) marked = MarkedChoice(pageRegion_);
    return marked && !strcasecmp(marked->choice, term.choice->choice);
  }
  if (term.choice) return term.choice->marked != 0;
  ppd_choice_t* marked = MarkedChoice(term.option);
  return marked && !IsOffName(marked->choice);
}

bool OptionConstraints::holdsNow() const noexcept {
  for (const Constraint& c : constraints_)
    if (satisfiedNow(c.first) && satisfiedNow(c.second)) return true;
  return false;
}

bool OptionConstraints::conflicted(ppd_choice_t* choice) const noexcept {
  for (const Constraint& c : constraints_)
    if (satisfied(c.first, choice) && satisfied(c.second, choice)) return true;
  return false;
}

}  // namespace tools
