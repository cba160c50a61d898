# WarningsAsErrorsForDevelopers.cmake - configure the tree (cmake -P, with SOURCE_DIR and
# WORK_DIR) as a release builder does and as a developer does: warnings are errors only
# in the developer's build (PLATFORM_DEVELOPER, on by default in a git checkout), so that
# a newer compiler's new warning cannot stop a release built from a source tree.
# Each case: the tree (the checkout itself, or a copy without .git as a release's source
# is), the configure option, and whether the platform library's flags hold -Werror.
# (-DPLATFORM_NONE=1 stands for "no option given".)
set(release_tree ${WORK_DIR}/release-source)
set(cases
  "${SOURCE_DIR}|-DPLATFORM_DEVELOPER=OFF|OFF"
  "${SOURCE_DIR}|-DPLATFORM_DEVELOPER=ON|ON"
  "${release_tree}|-DPLATFORM_NONE=1|OFF"
  "${release_tree}|-DPLATFORM_DEVELOPER=ON|ON")
file(REMOVE_RECURSE ${WORK_DIR})
# The release's tree: every file but the checkout's own (.git, build/); sources stand in
# as empty files.
file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
foreach(file ${files})
  if(file MATCHES "^(build|\\.git)/" OR file STREQUAL ".git")
    continue()
  endif()
  if(file MATCHES "\\.(c|cpp|h)$")
    file(WRITE ${release_tree}/${file} "")
  else()
    configure_file(${SOURCE_DIR}/${file} ${release_tree}/${file} COPYONLY)
  endif()
endforeach()
foreach(case ${cases})
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 tree)
  list(GET parts 1 option)
  list(GET parts 2 expected)
  file(REMOVE_RECURSE ${WORK_DIR}/build)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${tree} -B ${WORK_DIR}/build -DPLATFORM_TESTS=OFF
    -DPLATFORM_BENCHMARKS=OFF ${option} RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the configuration of ${tree} with '${option}' failed:\n${err}")
  endif()
  file(GLOB_RECURSE flag_files ${WORK_DIR}/build/platform/*/flags.make)
  if(NOT flag_files)
    message(FATAL_ERROR "no compile flags written for platform/")
  endif()
  list(GET flag_files 0 flags_file)
  file(READ ${flags_file} flags)
  set(found OFF)
  if(flags MATCHES "-Werror")
    set(found ON)
  endif()
  if(NOT found STREQUAL expected)
    message(FATAL_ERROR "${tree} with '${option}': -Werror in the flags is ${found}, expected ${expected}")
  endif()
  message(STATUS "${tree} with '${option}': -Werror ${found}")
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
