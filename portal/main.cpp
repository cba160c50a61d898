// main.cpp - korvane-print-portal: the desktop print portal's backend, started by the
// session bus when the portal first asks for org.freedesktop.impl.portal.Print.
#include <clocale>

#include "PrintPortal.h"

int main() {
  std::setlocale(LC_ALL, "");
  return portal::RunPrintPortal();
}
