# The Debian package, built by `make package` (cpack -G DEB) from the install
# layout above.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvella-player)
set(CPACK_PACKAGE_VENDOR "Orvella LLC")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Orvella LLC <packages@${ORVELLA_ORGANIZATION_DOMAIN}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop audio and video player")
set(CPACK_PACKAGE_DESCRIPTION
"Orvella Player plays local audio and video files in one window. Files chosen
in a dialog, dropped on the window or named on the command line form a
playlist, with subtitles, a choice of audio tracks, full screen, and controls
that move out of the way while media plays.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://${ORVELLA_ORGANIZATION_DOMAIN}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The libraries the binary links come from dpkg-shlibdeps; what it loads at
# run time is named here: the QML modules the window imports, the engine's
# plug-ins (the memory video output, the decoders and demuxers, the sound
# output are all in the base set), the engine's plug-in cache generator
# (whose trigger keeps the cache current, so no start scans every plug-in),
# and Qt's SVG support for the icons.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(orvella_runtime_packages
    qml-module-qtquick2 qml-module-qtquick-window2 qml-module-qtqml qml-module-qtqml-models2
    qml-module-qtquick-controls2 qml-module-qtquick-templates2 qml-module-qtquick-layouts
    qml-module-qtquick-shapes qml-module-qtquick-dialogs qml-module-qtquick-controls
    qml-module-qtquick-privatewidgets qml-module-qt-labs-settings qml-module-qt-labs-platform
    qml-module-qt-labs-folderlistmodel
    libqt5svg5
    vlc-plugin-base libvlc-bin)
list(JOIN orvella_runtime_packages ", " CPACK_DEBIAN_PACKAGE_DEPENDS)

# Debian wants its copyright file and a compressed change log in the
# package's documentation directory.
set(orvella_changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${orvella_changelog}
    COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/resources/linux/changelog > ${orvella_changelog}
    DEPENDS ${PROJECT_SOURCE_DIR}/resources/linux/changelog
    VERBATIM)
add_custom_target(orvella_changelog ALL DEPENDS ${orvella_changelog})
install(FILES ${PROJECT_SOURCE_DIR}/resources/linux/copyright ${orvella_changelog}
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/orvella-player)

include(CPack)
