# Run by CPack once the package's files are in its staging folder, before the package is
# made: the files Debian asks of every package that the install itself does not make.
# - usr/share/doc/vorante/copyright, machine-readable, with the text of LICENSE;
# - usr/share/doc/vorante/changelog.Debian.gz, naming this version, the maintainer and
#   the time of packaging ($SOURCE_DATE_EPOCH when set), compressed with gzip -9n;
# - usr/share/lintian/overrides/vorante, the tags that do not apply to this package;
# - the programs without the .comment and .note sections that CPack's strip leaves.

set(source ${CPACK_VORANTE_SOURCE_DIR})
set(root ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(docs ${root}/share/doc/${CPACK_PACKAGE_NAME})
if(NOT IS_DIRECTORY ${docs})
  message(FATAL_ERROR "package: no documentation folder at ${docs}")
endif()

# The licence as a "License:" paragraph: the text without its title and copyright
# line, each line indented by one space and each empty line written " .".
file(READ ${source}/LICENSE license)
string(REGEX REPLACE "^MIT License\n+Copyright [^\n]*\n+" "" license "${license}")
string(REGEX REPLACE "\n+$" "" license "${license}")
string(REPLACE "\n" "\n " license " ${license}")
string(REPLACE "\n \n" "\n .\n" VORANTE_LICENSE_TEXT "${license}")
set(VORANTE_PACKAGE_CONTACT ${CPACK_PACKAGE_CONTACT})
configure_file(${source}/packaging/copyright.in ${docs}/copyright @ONLY)

set(VERSION ${CPACK_PACKAGE_VERSION})
if(CPACK_DEBIAN_PACKAGE_RELEASE)
  string(APPEND VERSION "-${CPACK_DEBIAN_PACKAGE_RELEASE}")
endif()
set(UPSTREAM_VERSION ${CPACK_PACKAGE_VERSION})
set(MAINTAINER ${CPACK_PACKAGE_CONTACT})
# string(TIMESTAMP) takes SOURCE_DATE_EPOCH by itself; the names are C's, as Debian wants.
string(TIMESTAMP DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${source}/packaging/changelog.in ${CPACK_TEMPORARY_DIRECTORY}/changelog.Debian @ONLY)
execute_process(
  COMMAND gzip -9nc ${CPACK_TEMPORARY_DIRECTORY}/changelog.Debian
  OUTPUT_FILE ${docs}/changelog.Debian.gz
  RESULT_VARIABLE status)
file(REMOVE ${CPACK_TEMPORARY_DIRECTORY}/changelog.Debian)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "package: gzip could not compress the changelog")
endif()
set(overrides ${root}/share/lintian/overrides)
file(MAKE_DIRECTORY ${overrides})
file(CHMOD ${root}/share/lintian ${overrides} PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(COPY_FILE ${source}/packaging/lintian-overrides ${overrides}/${CPACK_PACKAGE_NAME})
# Whatever the umask of the checkout and of this run.
file(CHMOD ${docs}/copyright ${docs}/changelog.Debian.gz ${overrides}/${CPACK_PACKAGE_NAME}
  PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

file(GLOB programs ${root}/bin/*)
foreach(program IN LISTS programs)
  execute_process(
    COMMAND ${CPACK_VORANTE_STRIP} --remove-section=.comment --remove-section=.note ${program}
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "package: strip failed on ${program}")
  endif()
endforeach()
