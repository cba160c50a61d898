// PPDChoiceMark.cpp - one choice marked, the flags of its neighbours by constraints set.
#include "PPDChoiceMark.h"

#include <algorithm>
#include <new>
#include <vector>

#include "PPDConstraintIndex.h"
#include "PPDOptionConstraints.h"
#include "PPDOptionWalk.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace tools {
namespace {

// 'Neighbours()' - The option and every option it shares a constraint with, each once.
std::vector<ppd_option_t*> Neighbours(ppd_file_t* ppd, const PPDConstraintIndex& index,
                                      ppd_option_t* option) {
  std::vector<ppd_option_t*> options{option};
  auto add = [&](const char* keyword) {
    ppd_option_t* other = index.option(keyword);
    if (other && std::find(options.begin(), options.end(), other) == options.end()) options.push_back(other);
  };
  for (int i : index.constraintsNaming(option->keyword)) {
    add(ppd->consts[i].option1);
    add(ppd->consts[i].option2);
  }
  return options;
}

// 'MarkAlone()' - ppd_mark_option's steps for a pick-one or Boolean choice that marks
// nothing else: the option's marked choice unmarked, the choice marked.
void MarkAlone(ppd_file_t* ppd, ppd_option_t* option, ppd_choice_t* choice) {
  ppd_choice_t key = {};
  key.option = option;
  if (auto* old = static_cast<ppd_choice_t*>(cupsArrayFind(ppd->marked, &key))) {
    old->marked = 0;
    cupsArrayRemove(ppd->marked, old);
  }
  choice->marked = 1;
  cupsArrayAdd(ppd->marked, choice);
}

// 'MarkWithNeighbours()' - The mark and the flags from the options' constraints; false,
// with nothing changed, where CUPS must do it.
bool MarkWithNeighbours(ppd_file_t* ppd, ppd_option_t* option, const char* name) {
  const PPDConstraintIndex* index = PPDOptionWalk::IndexFor(ppd);
  if (!index || !ppd->marked || option->ui == PPD_UI_PICKMANY || OptionConstraints::needsCups(name) ||
      index->option(option->keyword) != option)
    return false;
  ppd_choice_t* choice = ppdFindChoice(option, name);
  if (!choice) return false;
  std::vector<ppd_option_t*> options = Neighbours(ppd, *index, option);
  std::vector<const OptionConstraints*> constraints;
  constraints.reserve(options.size());
  for (ppd_option_t* each : options) {
    constraints.push_back(&index->constraintsOf(ppd, each));
    if (!constraints.back()->usable()) return false;
  }
  // Nothing below allocates: the mark and the flags change together.
  MarkAlone(ppd, option, choice);
  for (size_t i = 0; i < options.size(); ++i) options[i]->conflicted = constraints[i]->holdsNow() ? 1 : 0;
  return true;
}

}  // namespace

bool MarkChoice(ppd_file_t* ppd, ppd_option_t* option, const char* choice) noexcept {
  if (!ppd || !option || !choice) return false;
  bool done = false;
  try {
    done = MarkWithNeighbours(ppd, option, choice);
  } catch (const std::bad_alloc&) {
    done = false;  // nothing was changed before the memory ran out
  }
  if (!done) ppdMarkOption(ppd, option->keyword, choice);
  return true;
}

}  // namespace tools
