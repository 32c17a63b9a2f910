# Installing the game the way Debian lays out a game, and packing it as a .deb (CPack).
#   binaries        <prefix>/games/matchday, <prefix>/games/matchday-sim
#   data            <prefix>/share/games/matchday (assets/: teams, stadium, ui, animation, texts)
#   desktop entry   <prefix>/share/applications/matchday.desktop
#   icon            <prefix>/share/icons/hicolor/<N>x<N>/apps/matchday.png (drawn by matchday-icon)
# The binaries find the data from their own place (engine/core/AssetDir), so the tree works
# under any prefix. Fonts are Debian's own packages (DejaVu, Noto CJK), named as the
# package's dependencies rather than copied. scripts/package builds the .deb.
set(MATCHDAY_INSTALL_BINDIR "games" CACHE STRING "Folder under the prefix for the binaries (games or bin)")
set(MATCHDAY_INSTALL_DATADIR "share/games/matchday" CACHE STRING
    "Folder under the prefix for the data (share/games/matchday or share/matchday)")

# A build tree's binaries find the source's data through this link at the tree's top.
if(NOT EXISTS ${CMAKE_BINARY_DIR}/assets)
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/assets ${CMAKE_BINARY_DIR}/assets SYMBOLIC RESULT link_result)
endif()

# The icon, drawn by the game's own texture code at build time.
add_executable(matchday-icon ${CMAKE_SOURCE_DIR}/packaging/matchday_icon.cpp)
target_link_libraries(matchday-icon PRIVATE game PkgConfig::STB)
set(matchday_icon_sizes 48 64 128 256)
set(matchday_icons "")
foreach(size ${matchday_icon_sizes})
  set(png ${CMAKE_BINARY_DIR}/packaging/icons/${size}/matchday.png)
  add_custom_command(OUTPUT ${png}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging/icons/${size}
                     COMMAND matchday-icon ${size} ${png}
                     DEPENDS matchday-icon
                     COMMENT "Drawing the ${size}px icon")
  list(APPEND matchday_icons ${png})
  install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(matchday_icons ALL DEPENDS ${matchday_icons})

set(matchday_install_targets matchday-sim)
if(TARGET matchday)
  list(APPEND matchday_install_targets matchday)
endif()
install(TARGETS ${matchday_install_targets} RUNTIME DESTINATION ${MATCHDAY_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${MATCHDAY_INSTALL_DATADIR} PATTERN "README.md" EXCLUDE)
configure_file(${CMAKE_SOURCE_DIR}/packaging/matchday.desktop.in ${CMAKE_BINARY_DIR}/packaging/matchday.desktop @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/matchday.desktop DESTINATION share/applications)

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "matchday")
set(CPACK_PACKAGE_VERSION "1.0.0")
set(CPACK_PACKAGE_VENDOR "Matchday")
set(CPACK_PACKAGE_CONTACT "Matchday developers <matchday@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D football game: quick matches and a 32-team cup against the computer")
set(CPACK_PACKAGE_DESCRIPTION
    "Matchday is a single-player 3D football game with national teams, eleven a side.\nPlay a quick match or a 32-team cup with penalty shoot-outs; matchday-sim runs\nmatches headless.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The linked libraries come from dpkg-shlibdeps. What is opened at run time is named here:
# the fonts, and OpenGL through GLX (X11) or EGL (Wayland, SDL's offscreen driver) with
# Mesa's drivers (llvmpipe where there is no GPU).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1, libegl1, libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
include(CPack)
