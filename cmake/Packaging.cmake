# Install rules for a Linux desktop and the Debian package built by CPack.

set(ZELK_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)

install(FILES ${ZELK_PACKAGING}/zelkora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# What software centres (GNOME Software, KDE Discover) show about the program.
install(FILES ${ZELK_PACKAGING}/io.github.zelkora.zelkora.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/hicolor/${size}x${size}/apps/zelkora.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/hicolor/scalable/apps/zelkora.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/samples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zelkora/samples
        FILES_MATCHING PATTERN "*.dat" PATTERN "*.txt")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/help/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/help
        FILES_MATCHING PATTERN "*.html" PATTERN "*.css" PATTERN "*.png" PATTERN "*.svg")

# Man pages and the changelog go in compressed, as Debian expects.
set(ZELK_GZ_DIR ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${ZELK_GZ_DIR})
set(ZELK_GZ_FILES)
foreach(source zelkora.1 zelkora-cards.1 changelog)
  add_custom_command(OUTPUT ${ZELK_GZ_DIR}/${source}.gz
                     COMMAND gzip -9n -c ${ZELK_PACKAGING}/${source} > ${ZELK_GZ_DIR}/${source}.gz
                     DEPENDS ${ZELK_PACKAGING}/${source} VERBATIM)
  list(APPEND ZELK_GZ_FILES ${ZELK_GZ_DIR}/${source}.gz)
endforeach()
add_custom_target(zelk_compressed_docs ALL DEPENDS ${ZELK_GZ_FILES})
install(FILES ${ZELK_GZ_DIR}/zelkora.1.gz ${ZELK_GZ_DIR}/zelkora-cards.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${ZELK_GZ_DIR}/changelog.gz ${ZELK_PACKAGING}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zelkora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Zelkora developers <zelkora@example.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "flash cards for Japanese learners")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Zelkora shows the first page of a Shift_JIS data file as ten two-faced
cards, drills them one at a time, shuffles the ten question-and-answer
pairs, edits the raw data files and prints the cards on one B5 sheet to
cut into strips. The command zelkora-cards checks data files, dumps them
as JSON and writes the card sheet as a PDF.")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, qt6-translations-l10n, fonts-ipafont-gothic, fonts-ipafont-mincho, fonts-liberation")
# Printing asks the print server through lpstat and hands jobs to lp, so the window never waits.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fcitx5-frontend-qt6 | ibus, cups-client")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
