# Install.cmake - the installed layout. printdialog finds everything relative to itself
# (bin/../lib, bin/../share), so the tree works under any prefix and DESTDIR, and nothing
# installed refers to the build tree. The build tree is laid out the same way
# (lib/libPlatform.so, lib/printdialog/plugins, share/printdialog under the build folder), so
# the programs are linked with their install RPATH from the start: a build RPATH would be
# edited at install, and CMake pads it for that with a trailing ':', an empty entry that
# makes the loader look for every library in the current folder first.
#   bin/printdialog
#   libexec/printdialog-gtk                    the window host (printdialog --gui), with GTK 4
#   lib/libPlatform.so
#   lib/printdialog/plugins/JobRouting.plugin/...
#   lib/printdialog/plugins/KorvaneFeatures.plugin/...
#   share/printdialog/printdialog.bundle/...   the host's own strings tables
#   share/man/man1/printdialog.1
#   share/doc/printdialog/README.md
#   lib/cups/filter/korvane-pjl                the maker's filter (CUPS_FILTER_INSTALL_DIR,
#                                              filter/CMakeLists.txt)
#   share/ppd/korvane/*.ppd                    the maker's PPDs, for lpadmin -m korvane/...
#   sbin/korvane-seal-key                      the administrator's program for the seal key

install(TARGETS platform LIBRARY DESTINATION lib)

if(TARGET printdialog)
  set_target_properties(printdialog PROPERTIES BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "$ORIGIN/../lib")
  install(TARGETS printdialog RUNTIME DESTINATION bin)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/host/printdialog.bundle DESTINATION share/printdialog)
endif()
if(TARGET printdialog-gtk)
  set_target_properties(printdialog-gtk PROPERTIES BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "$ORIGIN/../lib")
  install(TARGETS printdialog-gtk RUNTIME DESTINATION libexec)
endif()

# The plug-ins have no search path: they take libPlatform from printdialog.
foreach(plugin JobRouting KorvaneFeatures)
  if(TARGET ${plugin})
    set_target_properties(${plugin} PROPERTIES SKIP_BUILD_RPATH ON INSTALL_RPATH "")
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/bundle/${plugin}.plugin DESTINATION lib/printdialog/plugins)
    install(TARGETS ${plugin} LIBRARY DESTINATION lib/printdialog/plugins/${plugin}.plugin/Contents/Linux)
  endif()
endforeach()

# The seal-key program goes with the filter: the print server's administrator runs it.
if(TARGET korvane-seal-key)
  install(TARGETS korvane-seal-key RUNTIME DESTINATION sbin)
endif()

install(FILES ${PROJECT_SOURCE_DIR}/doc/printdialog.1 DESTINATION share/man/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION share/doc/printdialog)

# The maker's PPDs: the KV-4500 (the sample printer) and the KV-1000. Under /usr (the
# package) cupsd's driver list shows them (lpinfo -m), and lpadmin -m korvane/NAME.ppd
# makes a queue of one.
install(FILES ${PROJECT_SOURCE_DIR}/tests/fixtures/ppd/KorvaneSample.ppd
              ${PROJECT_SOURCE_DIR}/tests/fixtures/ppd/KorvaneNoFurtherOptions.ppd
        DESTINATION share/ppd/korvane)
