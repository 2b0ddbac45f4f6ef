# Installation into the standard places of a Linux desktop and the Debian package built from it
# with `cpack -G DEB`.
include(GNUInstallDirs)

if(TARGET vepron)
  install(TARGETS vepron RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/data/${VEPRON_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# Software centres fetch the screenshots from where docs/ is published.
set(VEPRON_SCREENSHOTS_URL "https://vepron.example/docs" CACHE STRING
    "Address under which the screenshots of docs/ are published")
configure_file(${PROJECT_SOURCE_DIR}/data/${VEPRON_APP_ID}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/data/${VEPRON_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/data/${VEPRON_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Debian wants the licence as share/doc/<package>/copyright, in its machine-readable form.
install(FILES ${PROJECT_SOURCE_DIR}/data/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
foreach(size 16 32 48 256)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/lumo-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME vepron.png)
endforeach()

set(CPACK_PACKAGE_NAME vepron)
set(CPACK_PACKAGE_VENDOR "The Vepron developers")
set(CPACK_PACKAGE_CONTACT "Vepron maintainers <maintainers@users.noreply.c-seed-5e9b78fe.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small icon editor")
set(CPACK_PACKAGE_INSTALL_DIRECTORY vepron)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# CPack puts the summary on the first line of the control file's description and indents this.
set(CPACK_PACKAGE_DESCRIPTION "Vepron paints pictures of up to 256 x 220 pixels cell by cell on a zoomed
grid with a pencil or a line tool, picks colours from a spectrum, colour bars
or swatches, undoes the last step, saves the picture as a Windows icon (white
pixels transparent) and loads BMP, ICO, PCX, PNG and JPEG files into it.")
# dpkg-shlibdeps (dpkg-dev) turns the libraries the program links into package dependencies; Qt's
# own Russian texts, which the program loads at start, are a package of their own.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")

include(CPack)
