// JobOptions.h - the options a job is sent with, in layers as lp stacks them.
#pragma once

#include <cups/cups.h>

#include <string>
#include <utility>
#include <vector>

namespace host {

using OptionList = std::vector<std::pair<std::string, std::string>>;

// Owns a libcups option array.
class CupsOptions {
 public:
  CupsOptions() = default;
  ~CupsOptions();
  CupsOptions(const CupsOptions&) = delete;
  CupsOptions& operator=(const CupsOptions&) = delete;

  // 'set()' - Add name=value, replacing an earlier value of name.
  void set(const std::string& name, const std::string& value);
  // 'remove()' - Drop name if present.
  void remove(const std::string& name);
  // 'setAll()' - set() each of list in order (later ones win).
  void setAll(const OptionList& list);
  int count() const { return count_; }
  cups_option_t* get() const { return options_; }
  int* countRef() { return &count_; }
  cups_option_t** optionsRef() { return &options_; }
  OptionList list() const;

 private:
  int count_ = 0;
  cups_option_t* options_ = nullptr;
};

}  // namespace host
