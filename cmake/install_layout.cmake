# Where an installed Imsift keeps its parts. The desktop program finds its help file beside its own
# executable, so the executable lives in a folder of its own (libexec/imsift) with the help file linked in,
# and bin/imsift is a link to it. Links are relative, so the tree can be moved or staged for a package.
include(GNUInstallDirs)

set(IMSIFT_INSTALL_PROGRAMDIR ${CMAKE_INSTALL_LIBEXECDIR}/imsift)
set(IMSIFT_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/imsift)

# Makes a symbolic link named `name` in the build tree that, installed into `fromDir`, points at `target`
# (both relative to the install prefix), and stores the link's build-tree path in `outVar`.
function(imsift_relative_link outVar fromDir target name)
  file(RELATIVE_PATH relative ${CMAKE_INSTALL_PREFIX}/${fromDir} ${CMAKE_INSTALL_PREFIX}/${target})
  set(link ${PROJECT_BINARY_DIR}/install-links/${name})
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/install-links)
  file(CREATE_LINK ${relative} ${link} SYMBOLIC)
  set(${outVar} ${link} PARENT_SCOPE)
endfunction()
