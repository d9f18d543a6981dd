# What `cmake --install` puts where, and the Debian package CPack makes of it.

# Folders as Debian wants them (rwxr-xr-x), whatever the umask of the install.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS vorante-cli vorante-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The documentation of an installed system: a README of its own (the repository's speaks
# of build trees and scripts a user does not have), the simulator's page with its
# commands as they are on the PATH, and the user's guide of the program.
file(READ docs/simulator.md vorante_simulator_doc)
string(REPLACE "build/vorante-" "vorante-" vorante_simulator_doc "${vorante_simulator_doc}")
file(WRITE ${CMAKE_BINARY_DIR}/installed-docs/simulator.md "${vorante_simulator_doc}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS docs/simulator.md)
install(FILES packaging/README.installed.md DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME README.md)
install(FILES ${CMAKE_BINARY_DIR}/installed-docs/simulator.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The user's guide with its pictures and the OSC page it points to, as they read in the
# repository (their links stay inside the folder they are installed in).
if(VORANTE_UI)
  install(FILES docs/user-guide.md docs/osc.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(DIRECTORY docs/pictures/guide DESTINATION ${CMAKE_INSTALL_DOCDIR}/pictures FILES_MATCHING PATTERN "*.png")
endif()

# Manual pages made from each program's --help by help2man when installing, so they say
# what the installed program says and name the documentation folder of this installation.
find_program(VORANTE_HELP2MAN help2man)
if(NOT VORANTE_HELP2MAN)
  message(WARNING "help2man not found (scripts/setup installs it): no manual pages are installed")
else()
  set(vorante_man_programs vorante-cli vorante-sim)
  if(VORANTE_UI)
    list(PREPEND vorante_man_programs vorante)
  endif()
  list(TRANSFORM vorante_man_programs REPLACE ".+" "$<TARGET_FILE:\\0>" OUTPUT_VARIABLE vorante_man_program_files)
  configure_file(cmake/install_man_pages.cmake.in ${CMAKE_BINARY_DIR}/install_man_pages.cmake.gen @ONLY)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/install_man_pages.cmake INPUT ${CMAKE_BINARY_DIR}/install_man_pages.cmake.gen)
  install(SCRIPT ${CMAKE_BINARY_DIR}/install_man_pages.cmake)
endif()

if(VORANTE_UI)
  install(TARGETS vorante RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The menu entry starts the program in a directory of its own (--home).
  configure_file(resources/desktop_entry.desktop.in ${CMAKE_BINARY_DIR}/${VORANTE_APP_ID}.desktop @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/${VORANTE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(DIRECTORY ${VORANTE_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
endif()

# Everything the install takes, for building no more than a package needs.
add_custom_target(vorante_package_contents)
add_dependencies(vorante_package_contents vorante-cli vorante-sim)
if(VORANTE_UI)
  add_dependencies(vorante_package_contents vorante vorante_desktop_icon)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorante)
set(CPACK_PACKAGE_VENDOR "VORANTE control surface developers")
set(CPACK_PACKAGE_CONTACT "${VORANTE_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "control surface for the VORANTE9M digital mixing console")
# Lines of the long description stay within 80 columns, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION "Draws the console's touch screen in a window and keeps all of its
parameters in step with the console over UDP, a serial port or TCP, so
the console can be mixed from a computer. With vorante-cli, a command-line
client for scripts, and vorante-sim, a console simulator on loopback.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Installed through DESTDIR with the prefix /usr, so what is made while installing (the
# manual pages) names the places of the installed system, not CPack's staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The package's revision of this version: a new one when only the packaging changes.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
# The copyright file and the package's changelog, made when the package is.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/package_debian_files.cmake)
set(CPACK_VORANTE_SOURCE_DIR ${CMAKE_SOURCE_DIR})
set(CPACK_VORANTE_STRIP ${CMAKE_STRIP})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link (Qt 6, libserialport, ...) become the dependencies.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
