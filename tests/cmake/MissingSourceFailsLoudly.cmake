# MissingSourceFailsLoudly.cmake - configure copies of the tree that each lack one source
# (cmake -P, with SOURCE_DIR and WORK_DIR): each configuration must fail and name the
# folder, never succeed without the part that the source belongs to.
# Each case: the files left out (a regular expression) and the folder the error names.
set(cases
  "^host/app/main\\.cpp$|host/"
  "^tests/host/[^/]*\\.cpp$|tests/host/"
  "^JobRouting/[^/]*\\.cpp$|JobRouting/")
foreach(case ${cases})
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 missing)
  list(GET parts 1 expected)
  set(tree ${WORK_DIR}/tree)
  file(REMOVE_RECURSE ${WORK_DIR})
  # The build files and what they read; sources stand in as empty files.
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
  foreach(file ${files})
    if(file MATCHES "^(build|\\.git)/" OR file MATCHES "${missing}")
      continue()
    endif()
    if(file MATCHES "(CMakeLists\\.txt|\\.cmake|\\.map|\\.plist|\\.ppd)$")
      configure_file(${SOURCE_DIR}/${file} ${tree}/${file} COPYONLY)
    elseif(file MATCHES "\\.(cpp|h)$")
      file(WRITE ${tree}/${file} "")
    endif()
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${tree} -B ${WORK_DIR}/build -DPLATFORM_BENCHMARKS=OFF
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(result EQUAL 0)
    message(FATAL_ERROR "without ${missing} the configuration succeeded")
  endif()
  if(NOT err MATCHES "${expected}")
    message(FATAL_ERROR "without ${missing} the error does not name ${expected}:\n${err}")
  endif()
  message(STATUS "without ${missing}: the configuration fails and names ${expected}")
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
