# Installation and the Debian package.
#
# The game opens data/ relative to its working directory and writes its
# screenshots there, so the command on PATH is a launcher that runs the real
# binary, kept out of PATH, in a per-user directory.

include(GNUInstallDirs)

# Debian's layout for games: commands in games/, private programs in lib/games/.
set(VOSTREL_INSTALL_GAMESDIR games CACHE STRING "Where the vostrel command goes")
set(VOSTREL_INSTALL_PRIVATEDIR lib/games/vostrel CACHE STRING "Where the game binary goes")
set(VOSTREL_INSTALL_SHAREDIR ${CMAKE_INSTALL_DATAROOTDIR}/games/vostrel CACHE STRING
    "Where the game's data/ directory goes")

# Directories made by the install get 0755 whatever the umask, as the package needs.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The launcher's way from its own directory to `dir`: relative while both are,
# so that a staged (DESTDIR) or moved installation runs as it lies.
function(vostrel_path_from_launcher out dir)
  if(IS_ABSOLUTE "${VOSTREL_INSTALL_GAMESDIR}" OR IS_ABSOLUTE "${dir}")
    cmake_path(ABSOLUTE_PATH dir BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE OUTPUT_VARIABLE path)
  else()
    file(RELATIVE_PATH path "/prefix/${VOSTREL_INSTALL_GAMESDIR}" "/prefix/${dir}")
  endif()
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

vostrel_path_from_launcher(VOSTREL_LAUNCHER_TO_PRIVATE "${VOSTREL_INSTALL_PRIVATEDIR}")
vostrel_path_from_launcher(VOSTREL_LAUNCHER_TO_DATA "${VOSTREL_INSTALL_SHAREDIR}/data")
set(vostrel_packaging_src ${PROJECT_SOURCE_DIR}/packaging)
set(vostrel_packaging_out ${PROJECT_BINARY_DIR}/packaging)
configure_file(${vostrel_packaging_src}/vostrel.in ${vostrel_packaging_out}/vostrel @ONLY)
configure_file(${vostrel_packaging_src}/vostrel.6 ${vostrel_packaging_out}/vostrel.6 @ONLY)
configure_file(${vostrel_packaging_src}/changelog ${vostrel_packaging_out}/changelog COPYONLY)

# Debian wants manual pages and changelogs compressed, without name or time
# stamp so that the package builds the same twice.
find_program(VOSTREL_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${vostrel_packaging_out}/vostrel.6.gz ${vostrel_packaging_out}/changelog.gz
  COMMAND ${VOSTREL_GZIP} -9nkf vostrel.6 changelog
  DEPENDS ${vostrel_packaging_out}/vostrel.6 ${vostrel_packaging_out}/changelog
  WORKING_DIRECTORY ${vostrel_packaging_out}
  COMMENT "Compressing the manual page and the changelog"
  VERBATIM)
add_custom_target(vostrel_packaging ALL DEPENDS ${vostrel_packaging_out}/vostrel.6.gz ${vostrel_packaging_out}/changelog.gz)

install(TARGETS vostrel RUNTIME DESTINATION ${VOSTREL_INSTALL_PRIVATEDIR})
install(PROGRAMS ${vostrel_packaging_out}/vostrel DESTINATION ${VOSTREL_INSTALL_GAMESDIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/lander_engine.wav ${PROJECT_SOURCE_DIR}/data/lander_explode.wav
  DESTINATION ${VOSTREL_INSTALL_SHAREDIR}/data)
# The demo flights, for `vostrel FILE` and a double-click in a file manager.
install(FILES ${PROJECT_SOURCE_DIR}/data/replays/crash.replay ${PROJECT_SOURCE_DIR}/data/replays/game.replay
  ${PROJECT_SOURCE_DIR}/data/replays/landing.replay DESTINATION ${VOSTREL_INSTALL_SHAREDIR}/replays)
install(FILES ${vostrel_packaging_src}/vostrel.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/mime/packages)
install(FILES ${vostrel_packaging_src}/vostrel.svg DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)
install(FILES ${vostrel_packaging_src}/vostrel.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${vostrel_packaging_out}/vostrel.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${vostrel_packaging_src}/copyright ${vostrel_packaging_out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Directories of our own, made under a tight umask, would shut other players
# out of the game: give them their mode outright.
foreach(dir ${VOSTREL_INSTALL_PRIVATEDIR} ${VOSTREL_INSTALL_SHAREDIR} ${VOSTREL_INSTALL_SHAREDIR}/data
            ${VOSTREL_INSTALL_SHAREDIR}/replays ${CMAKE_INSTALL_DOCDIR})
  install(CODE "
    set(dir \"${dir}\")
    if(NOT IS_ABSOLUTE \"\${dir}\")
      set(dir \"\${CMAKE_INSTALL_PREFIX}/\${dir}\")
    endif()
    file(CHMOD \"\$ENV{DESTDIR}\${dir}\" DIRECTORY_PERMISSIONS
      OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)")
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vostrel)
set(CPACK_PACKAGE_VENDOR "The Vostrel developers")
set(CPACK_PACKAGE_CONTACT "Vostrel developers <vostrel@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "vector-graphics arcade game about landing a spacecraft")
set(CPACK_PACKAGE_DESCRIPTION
    "Turn the lander, open the throttle against gravity and set it down softly on
a flat pad of the wrapping terrain before the fuel runs out. Narrow pads
multiply the landing score; fuel and score carry over from lander to lander.

The game draws everything as vector graphics at a fixed 30 frames per second,
on a 480x272 picture that the window shows at the largest whole scale that
fits the desktop, or fullscreen. It is played with the arrow keys and Left
Ctrl, or a gamepad; a click or tap starts a game.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# CPack would label a cross-built package with this machine's architecture.
if(CMAKE_CROSSCOMPILING AND CMAKE_LIBRARY_ARCHITECTURE)
  find_program(VOSTREL_DPKG_ARCHITECTURE dpkg-architecture)
  if(VOSTREL_DPKG_ARCHITECTURE)
    execute_process(COMMAND ${VOSTREL_DPKG_ARCHITECTURE} -t ${CMAKE_LIBRARY_ARCHITECTURE} -q DEB_HOST_ARCH
      OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  # Depends comes from the target's libraries in the sysroot, whose DEBIAN/
  # holds their packages' shlibs and symbols files (see tools/armel-sysroot);
  # told the architecture, dpkg-shlibdeps reads them with the target's objdump.
  # CPack runs dpkg-shlibdeps in its own environment, set from this file.
  set(vostrel_cpack_cross "")
  foreach(root IN LISTS CMAKE_FIND_ROOT_PATH)
    list(APPEND CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
      ${root}/lib/${CMAKE_LIBRARY_ARCHITECTURE} ${root}/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE})
    string(APPEND vostrel_cpack_cross "if(NOT EXISTS \"${root}/DEBIAN/shlibs\")
  message(FATAL_ERROR \"${root} has no DEBIAN/shlibs for dpkg-shlibdeps: run tools/armel-sysroot again\")
endif()
")
  endforeach()
  string(APPEND vostrel_cpack_cross "set(ENV{DEB_HOST_ARCH} \"${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}\")\n")
  file(WRITE ${vostrel_packaging_out}/cpack-cross.cmake "${vostrel_cpack_cross}")
  set(CPACK_PROJECT_CONFIG_FILE ${vostrel_packaging_out}/cpack-cross.cmake)
endif()
# CPack makes the top directories of its staging tree itself, under the umask.
file(WRITE ${vostrel_packaging_out}/directory-modes.cmake
  "file(CHMOD_RECURSE \"\${CPACK_TEMPORARY_INSTALL_DIRECTORY}\" DIRECTORY_PERMISSIONS
     OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)\n")
set(CPACK_PRE_BUILD_SCRIPTS ${vostrel_packaging_out}/directory-modes.cmake)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/")
include(CPack)
