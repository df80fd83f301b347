# Installing the programs and the manual pages, and the Debian package built from that install by cpack.
# Included at the end of the top-level CMakeLists.txt, once every target exists.
include(${CMAKE_CURRENT_LIST_DIR}/install_layout.cmake)

if(TARGET imsift)
  # The real executable sits in its own folder beside its help file; bin/imsift links to it. The
  # program's folder is taken from /proc/self/exe, which resolves the link.
  install(TARGETS imsift RUNTIME DESTINATION ${IMSIFT_INSTALL_PROGRAMDIR})
  imsift_relative_link(program_link ${CMAKE_INSTALL_BINDIR} ${IMSIFT_INSTALL_PROGRAMDIR}/imsift imsift)
  install(FILES ${program_link} DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# Manual pages, compressed as Debian keeps them; -n leaves out the time stamp so builds repeat exactly.
find_program(IMSIFT_GZIP gzip REQUIRED)
set(manPages ${PROJECT_SOURCE_DIR}/resources/imsift-scan.1)
if(TARGET imsift)
  list(APPEND manPages ${PROJECT_SOURCE_DIR}/resources/imsift.1)
endif()
set(compressedPages)
foreach(page ${manPages})
  get_filename_component(pageName ${page} NAME)
  set(compressed ${PROJECT_BINARY_DIR}/man/${pageName}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND ${IMSIFT_GZIP} -9nc ${page} > ${compressed}
    DEPENDS ${page}
    COMMENT "Compressing the manual page ${pageName}")
  list(APPEND compressedPages ${compressed})
endforeach()
add_custom_target(imsift_man_pages ALL DEPENDS ${compressedPages})
install(FILES ${compressedPages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/imsift RENAME copyright)

set(CPACK_PACKAGE_NAME imsift)
set(CPACK_PACKAGE_VENDOR "Imsift developers")
set(CPACK_PACKAGE_CONTACT "Imsift developers <imsift@localhost>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "find the BMP images stored inside other files and save them")
set(CPACK_PACKAGE_DESCRIPTION
  "Imsift finds Windows BMP images stored inside any other file, such as the icons and pictures kept in a
program's executable, shows each one in a viewer and saves the ones you keep as .bmp files. It has a
Japanese user interface. imsift-scan runs the same search from the command line for batch work.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Imsift developers <imsift@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link come from dpkg-shlibdeps; the Japanese font is what the windows' texts need.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TARGET imsift)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, qt6-translations-l10n")
endif()
include(CPack)
