// PPDContext.cpp - the system PPD library's index lookups over an opened CUPS PPD.
//
// A context takes a snapshot of the PPD's keywords when it is made: the option keywords
// in file order (groups, then their subgroups) and, flattened in the same order, the
// choice keywords of those options. Lookups then answer by index without touching the PPD.
#include <PPDLib/PPDLib.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "corefoundation/Runtime.h"

struct PPDContextViel {
  std::vector<std::string> mainStrings;
  std::vector<std::string> optionStrings;
};

namespace {

void addGroup(PPDContextViel& context, const ppd_group_t& group) {
  for (int i = 0; i < group.num_options; ++i) {
    const ppd_option_t& option = group.options[i];
    context.mainStrings.emplace_back(option.keyword);
    for (int c = 0; c < option.num_choices; ++c) context.optionStrings.emplace_back(option.choices[c].choice);
  }
  for (int s = 0; s < group.num_subgroups; ++s) addGroup(context, group.subgroups[s]);
}

// Copy text into a 256-byte length-prefixed buffer, cut at 255 bytes.
void fillPascal(const std::string& text, StringPtr buffer) {
  const size_t length = std::min<size_t>(text.size(), 255);
  buffer[0] = static_cast<unsigned char>(length);
  std::memcpy(buffer + 1, text.data(), length);
}

OSStatus lookup(const std::vector<std::string>* strings, SInt16 index, StringPtr buffer) {
  if (!buffer) return paramErr;
  buffer[0] = 0;
  if (!strings || index < 0 || static_cast<size_t>(index) >= strings->size()) return paramErr;
  fillPascal((*strings)[static_cast<size_t>(index)], buffer);
  return noErr;
}

}  // namespace

// 'PPDContextCreateWithCUPSPPD()' - Snapshot the keywords of an opened PPD.
PPDContext PPDContextCreateWithCUPSPPD(void* ppdRecord) {
  auto* ppd = static_cast<ppd_file_t*>(ppdRecord);
  if (!ppd) return nullptr;
  return cf::guarded<PPDContext>(nullptr, [&] {
    // A snapshot that runs out of memory half-way is given back whole.
    auto context = std::make_unique<PPDContextViel>();
    for (int g = 0; g < ppd->num_groups; ++g) addGroup(*context, ppd->groups[g]);
    return context.release();
  });
}

// 'PPDContextDispose()' - Free a context; null is allowed.
void PPDContextDispose(PPDContext context) {
  delete context;
}

// 'ppdGetMainString()' - The option keyword at mainIndex.
OSStatus ppdGetMainString(PPDContext context, Mindex mainIndex, StringPtr buffer) {
  return lookup(context ? &context->mainStrings : nullptr, mainIndex, buffer);
}

// 'ppdGetOptionString()' - The choice keyword at optionIndex.
OSStatus ppdGetOptionString(PPDContext context, Oindex optionIndex, StringPtr buffer) {
  return lookup(context ? &context->optionStrings : nullptr, optionIndex, buffer);
}

#pragma GCC diagnostic pop
