# Package.cmake - `cpack -G DEB` (run in the build folder) makes a Debian package of the
# installed layout under /usr: printdialog, the window program, both bundles, the maker's
# filter in CUPS's filter folder (lib/cups/filter under /usr, which is
# `cups-config --serverbin`/filter on Debian), the seal-key program, the maker's PPDs in
# /usr/share/ppd/korvane (where cupsd's driver list finds them), the man page and the
# README. The libraries the programs link come from dpkg-shlibdeps (package dpkg-dev).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME printdialog)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Print dialog maintainers <printdialog@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Print dialog with the Korvane Job Routing and Printer Features panes")
set(CPACK_PACKAGE_DESCRIPTION
    "printdialog shows the Print dialog (terminal or GTK 4 window) with the printer maker's panes and sends jobs to CUPS; with the maker's CUPS filter korvane-pjl and PPDs.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libPlatform.so is the package's own library (lib/ beside the programs).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib)
# The filter runs under cupsd; lp and lpstat beside the dialog.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "cups-daemon, cups-client")
# PDF output and the preview of PostScript run Ghostscript; the window's preview loads
# poppler when it is asked for (not linked, so dpkg-shlibdeps cannot see it).
get_property(printdialog_recommends GLOBAL PROPERTY PRINTDIALOG_RECOMMENDS)
list(PREPEND printdialog_recommends ghostscript)
list(JOIN printdialog_recommends ", " CPACK_DEBIAN_PACKAGE_RECOMMENDS)
if(CUPS_FILTER_INSTALL_DIR MATCHES "^/")
  message(STATUS "The package puts the filter in ${CUPS_FILTER_INSTALL_DIR}")
elseif(NOT "/usr/${CUPS_FILTER_INSTALL_DIR}" STREQUAL "${CUPS_SERVERBIN}/filter")
  message(WARNING "A package would put the filter in /usr/${CUPS_FILTER_INSTALL_DIR}, and cupsd looks in "
                  "${CUPS_SERVERBIN}/filter: configure with -DCUPS_FILTER_INSTALL_DIR=${CUPS_SERVERBIN}/filter")
endif()
include(CPack)
