# Installing the programs and the manual pages, and the two Debian packages cpack builds from that
# install: imsift (the desktop program, component gui) and imsift-scan (component scan), which
# needs neither Qt nor fonts. scripts/package.sh builds them with the distribution's flags.
# Included at the end of the top-level CMakeLists.txt, once every target exists.
include(${CMAKE_CURRENT_LIST_DIR}/install_layout.cmake)

if(TARGET imsift)
  # The real executable sits in its own folder beside its help file; bin/imsift links to it. The
  # program's folder is taken from /proc/self/exe, which resolves the link.
  install(TARGETS imsift RUNTIME DESTINATION ${IMSIFT_INSTALL_PROGRAMDIR} COMPONENT gui)
  imsift_relative_link(program_link ${CMAKE_INSTALL_BINDIR} ${IMSIFT_INSTALL_PROGRAMDIR}/imsift imsift)
  install(FILES ${program_link} DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT gui)
endif()

# Compresses `source` as Debian keeps documentation, into the build tree as `name`.gz; -n leaves out
# the time stamp so builds repeat exactly. The compressed file's path goes to `outVar`.
find_program(IMSIFT_GZIP gzip REQUIRED)
set(imsift_compressed_files)
function(imsift_compressed outVar source name)
  set(compressed ${PROJECT_BINARY_DIR}/compressed/${name}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/compressed
    COMMAND ${IMSIFT_GZIP} -9nc ${source} > ${compressed}
    DEPENDS ${source}
    COMMENT "Compressing ${name}")
  set(${outVar} ${compressed} PARENT_SCOPE)
  set(imsift_compressed_files ${imsift_compressed_files} ${compressed} PARENT_SCOPE)
endfunction()

# Each package carries its manual pages, and the licence and changelog in its own doc folder.
set(imsift_components scan)
if(TARGET imsift)
  list(APPEND imsift_components gui)
endif()
imsift_compressed(changelog ${PROJECT_SOURCE_DIR}/resources/debian/changelog changelog)
foreach(component ${imsift_components})
  if(component STREQUAL "gui")
    set(package imsift)
  else()
    set(package imsift-scan)
  endif()
  imsift_compressed(page ${PROJECT_SOURCE_DIR}/resources/${package}.1 ${package}.1)
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
    RENAME copyright COMPONENT ${component})
  install(FILES ${changelog} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
endforeach()
# The script that runs imsift-scan over several hosts goes with it, under a name beside it.
install(PROGRAMS ${PROJECT_SOURCE_DIR}/scripts/scan-hosts.sh DESTINATION ${CMAKE_INSTALL_BINDIR}
  RENAME imsift-scan-hosts COMPONENT scan)
imsift_compressed(hosts_page ${PROJECT_SOURCE_DIR}/resources/imsift-scan-hosts.1 imsift-scan-hosts.1)
install(FILES ${hosts_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT scan)
add_custom_target(imsift_compressed_docs ALL DEPENDS ${imsift_compressed_files})

set(CPACK_PACKAGE_NAME imsift)
set(CPACK_PACKAGE_VENDOR "Imsift developers")
# A stand-in address until the project has a home of its own; the metainfo's URLs are the same.
set(IMSIFT_MAINTAINER "Imsift developers <imsift@example.org>")
set(CPACK_PACKAGE_CONTACT ${IMSIFT_MAINTAINER})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_COMPONENTS_ALL ${imsift_components})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${IMSIFT_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SOURCE imsift)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries each program links come from dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# Descriptions: a synopsis, then lines of at most 80 characters.
set(CPACK_DEBIAN_GUI_PACKAGE_NAME imsift)
set(CPACK_DEBIAN_GUI_PACKAGE_SECTION graphics)
# The Japanese font is what the windows' texts need, and Qt's own Japanese texts for its dialogs.
set(CPACK_DEBIAN_GUI_PACKAGE_DEPENDS "fonts-ipafont-gothic, qt6-translations-l10n")
set(CPACK_DEBIAN_GUI_PACKAGE_SUGGESTS "imsift-scan")
set(CPACK_DEBIAN_GUI_DESCRIPTION "find the BMP images stored inside other files and save them
Imsift finds Windows BMP images stored inside any other file, such as the
icons and pictures kept in a program's executable, shows each one in a viewer
and saves the ones you keep as .bmp files. It has a Japanese user interface.
The same search for scripts and batch work is in the package imsift-scan.")

set(CPACK_DEBIAN_SCAN_PACKAGE_NAME imsift-scan)
set(CPACK_DEBIAN_SCAN_PACKAGE_SECTION utils)
# Only imsift-scan-hosts needs them, to reach other hosts.
set(CPACK_DEBIAN_SCAN_PACKAGE_SUGGESTS "parallel, openssh-client")
set(CPACK_DEBIAN_SCAN_DESCRIPTION "find the BMP images stored inside other files, from the command line
imsift-scan searches a file for the Windows BMP images stored inside it, such
as the icons and pictures kept in a program's executable, lists each one it
finds and writes them out as .bmp files on request. It is the search of the
desktop program imsift, without any window, for scripts and batch work.
imsift-scan-hosts scans one large file on several hosts at once, through
GNU parallel and ssh.")
include(CPack)
