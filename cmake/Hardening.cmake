# Hardening for the programs that read untrusted data (the filter): the stack protector,
# glibc's checked functions, a position-independent executable and full RELRO. Left out
# of the sanitizer and fuzz builds, whose checks go further and whose interceptors the
# checked functions would bypass. _FORTIFY_SOURCE needs the optimizer: not in Debug.
function(korvane_harden target)
  if(PLATFORM_SANITIZE OR PLATFORM_FUZZ)
    return()
  endif()
  target_compile_options(${target} PRIVATE -fstack-protector-strong
    $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2>)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_compile_options(${target} PRIVATE -fPIE)
    target_link_options(${target} PRIVATE -pie -Wl,-z,relro -Wl,-z,now)
  endif()
endfunction()
