# Installing the two programs and their manual pages. The desktop program's parts go in the
# component gui, imsift-scan's in scan, which needs neither Qt nor fonts; debian/ makes the packages
# imsift and imsift-scan from them. Included at the end of the top-level CMakeLists.txt, once every
# target exists.
include(${CMAKE_CURRENT_LIST_DIR}/install_layout.cmake)

if(IMSIFT_GUI)
  # The real executable sits in its own folder beside its help file; bin/imsift links to it. The
  # program's folder is taken from /proc/self/exe, which resolves the link.
  install(TARGETS imsift RUNTIME DESTINATION ${IMSIFT_INSTALL_PROGRAMDIR} COMPONENT gui)
  imsift_relative_link(program_link ${CMAKE_INSTALL_BINDIR} ${IMSIFT_INSTALL_PROGRAMDIR}/imsift imsift)
  install(FILES ${program_link} DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT gui)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/imsift.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT gui)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/resources/imsift-scan.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
  COMPONENT scan)
# The script that runs imsift-scan over several hosts goes with it, under a name beside it.
install(PROGRAMS ${PROJECT_SOURCE_DIR}/scripts/scan-hosts.sh DESTINATION ${CMAKE_INSTALL_BINDIR}
  RENAME imsift-scan-hosts COMPONENT scan)
install(FILES ${PROJECT_SOURCE_DIR}/resources/imsift-scan-hosts.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
  COMPONENT scan)
# The thumbnailer of Windows programs, and the entry by which the desktop's thumbnail factories
# find it, go with imsift-scan: neither needs Qt.
install(TARGETS imsift-thumbnailer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT scan)
install(FILES ${PROJECT_SOURCE_DIR}/thumbnailer/imsift.thumbnailer DESTINATION ${CMAKE_INSTALL_DATADIR}/thumbnailers
  COMPONENT scan)
install(FILES ${PROJECT_SOURCE_DIR}/resources/imsift-thumbnailer.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
  COMPONENT scan)
