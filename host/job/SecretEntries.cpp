// SecretEntries.cpp - which print-settings entries are secret, and the job password.
#include "SecretEntries.h"

#include "Secrets.h"

namespace host {

bool IsSecretEntry(std::string_view name) {
  return routing::IsSecretEntry(name);
}

int RemoveSecretOptions(int numOptions, cups_option_t** options) {
  // From the end: cupsRemoveOption moves only the later options down.
  for (int i = numOptions - 1; i >= 0; --i)
    if (IsSecretEntry((*options)[i].name))
      numOptions = cupsRemoveOption((*options)[i].name, numOptions, options);
  return numOptions;
}

}  // namespace host
