// ForgottenPPDClose.cpp - a program that opens a PPD and never closes it. Under the
// sanitized build its leak must be reported through the project's leak suppressions:
// they may hide libcups' own caches, never a record that our code forgot to free.
#include <cups/ppd.h>

#include <cstdio>

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PPD\n", argv[0]);
    return 2;
  }
  ppd_file_t* ppd = ppdOpenFile(argv[1]);
  if (!ppd) {
    std::fprintf(stderr, "cannot open %s\n", argv[1]);
    return 2;
  }
  std::printf("opened %d options' groups; ppdClose is forgotten\n", ppd->num_groups);
  ppd = nullptr;  // the last reference goes: a leak, not memory still reachable
  return 0;
}
