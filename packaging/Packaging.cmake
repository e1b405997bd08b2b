# What `cmake --install` puts where, and the Debian package CPack makes of it
# (scripts/package.sh). Included from the top-level CMakeLists.txt after the programs.
include(GNUInstallDirs)

set(SIEGELINE_APP_ID "com.velmora.Siegeline")
set(SIEGELINE_DOC_DIR "${CMAKE_INSTALL_DATADIR}/doc/siegeline")

install(TARGETS siegeline RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
# The program finds these from its own folder (AssetsLocation), wherever the prefix is.
install(DIRECTORY "${CMAKE_SOURCE_DIR}/assets/" DESTINATION "${CMAKE_INSTALL_DATADIR}/siegeline")

install(FILES "${CMAKE_CURRENT_LIST_DIR}/${SIEGELINE_APP_ID}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${CMAKE_CURRENT_LIST_DIR}/${SIEGELINE_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(DIRECTORY "${CMAKE_CURRENT_LIST_DIR}/icons/hicolor"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons")

# Manual page and changelog, compressed the way Debian wants them (no name or time inside).
find_program(GZIP gzip REQUIRED)
set(SIEGELINE_PACKAGING_OUT "${CMAKE_BINARY_DIR}/packaging")
set(VERSION "${PROJECT_VERSION}")
configure_file("${CMAKE_CURRENT_LIST_DIR}/siegeline.6" "${SIEGELINE_PACKAGING_OUT}/siegeline.6" @ONLY)
add_custom_command(OUTPUT "${SIEGELINE_PACKAGING_OUT}/siegeline.6.gz"
                   COMMAND "${GZIP}" -9nkf "${SIEGELINE_PACKAGING_OUT}/siegeline.6"
                   DEPENDS "${SIEGELINE_PACKAGING_OUT}/siegeline.6" VERBATIM)
add_custom_command(OUTPUT "${SIEGELINE_PACKAGING_OUT}/changelog.gz"
                   COMMAND "${GZIP}" -9nc "${CMAKE_CURRENT_LIST_DIR}/changelog"
                           > "${SIEGELINE_PACKAGING_OUT}/changelog.gz"
                   DEPENDS "${CMAKE_CURRENT_LIST_DIR}/changelog")
add_custom_target(siegeline_packaging_files ALL
                  DEPENDS "${SIEGELINE_PACKAGING_OUT}/siegeline.6.gz"
                          "${SIEGELINE_PACKAGING_OUT}/changelog.gz")
install(FILES "${SIEGELINE_PACKAGING_OUT}/siegeline.6.gz"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
install(FILES "${CMAKE_SOURCE_DIR}/LICENSE" "${CMAKE_CURRENT_LIST_DIR}/copyright"
              "${SIEGELINE_PACKAGING_OUT}/changelog.gz"
        DESTINATION "${SIEGELINE_DOC_DIR}")

# The Debian package.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "siegeline")
set(CPACK_PACKAGE_VENDOR "Velmora")
set(CPACK_PACKAGE_CONTACT "Siegeline developers <siegeline@velmora.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time battle game with armies and castles")
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_COMPRESSION_TYPE "xz")
# The libraries it needs, read from the program itself (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Two armies face each other on a long battlefield, a castle at each end. Pick
knights, archers, giants, wizards and more, place them on the formation grid
and order the attack: every unit seeks the nearest enemy and fights it out.
.
Formation battles over 22 levels, a campaign of 27 castle battles in four
zones with gold mining and unit training, and two-player battles between two
computers on the same local network.")
include(CPack)
