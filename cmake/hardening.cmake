# The hardening of Debian's own builds (stack protector, fortified libc calls, format
# checks, full RELRO with immediate binding, position-independent executables), taken
# from dpkg-buildflags so the programs are built as the distribution builds its own.
# The build type keeps choosing optimisation and debug information: -O and -g are left
# out, and so is -ffile-prefix-map, which would name the directory CMake was run from.
# Off under the sanitizers and the fuzzers, whose runtimes do their own checking.

option(VORANTE_HARDEN "Build with the hardening flags of dpkg-buildflags (bindnow, fortify, PIE, RELRO)" ON)

if(VORANTE_HARDEN AND NOT VORANTE_SANITIZE AND NOT VORANTE_FUZZ)
  find_program(VORANTE_DPKG_BUILDFLAGS dpkg-buildflags)
  if(NOT VORANTE_DPKG_BUILDFLAGS)
    message(WARNING "dpkg-buildflags not found (package dpkg-dev): building without hardening flags")
  else()
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
      execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
          ${VORANTE_DPKG_BUILDFLAGS} --get ${kind}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE status)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
      endif()
      separate_arguments(flags UNIX_COMMAND "${flags}")
      list(FILTER flags EXCLUDE REGEX "^-(O.*|g.*|ffile-prefix-map=.*|fdebug-prefix-map=.*)$")
      set(vorante_${kind} ${flags})
    endforeach()
    # Fortified calls need the optimiser: a build without it (Debug) would only be warned
    # about in every file.
    add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:${vorante_CPPFLAGS}>"
      ${vorante_CXXFLAGS})
    add_link_options(${vorante_LDFLAGS})
    string(JOIN " " shown ${vorante_CPPFLAGS} ${vorante_CXXFLAGS} ${vorante_LDFLAGS})
    message(STATUS "Hardening: ${shown}")
  endif()
endif()
