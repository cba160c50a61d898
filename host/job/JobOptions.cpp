// JobOptions.cpp - a libcups option array with set and remove.
#include "JobOptions.h"

#include <cstdlib>

namespace host {

CupsOptions::~CupsOptions() {
  // cupsRemoveOption keeps the array when it removes the last option, and cupsFreeOptions
  // frees nothing for a count of 0; libcups allocates the array with malloc.
  if (count_ > 0)
    cupsFreeOptions(count_, options_);
  else
    std::free(options_);
}

void CupsOptions::set(const std::string& name, const std::string& value) {
  count_ = cupsAddOption(name.c_str(), value.c_str(), count_, &options_);
}

void CupsOptions::remove(const std::string& name) {
  count_ = cupsRemoveOption(name.c_str(), count_, &options_);
}

void CupsOptions::setAll(const OptionList& list) {
  for (const auto& [name, value] : list) set(name, value);
}

OptionList CupsOptions::list() const {
  OptionList list;
  for (int i = 0; i < count_; ++i)
    list.emplace_back(options_[i].name, options_[i].value ? options_[i].value : "");
  return list;
}

}  // namespace host
