# Installation into the standard places of a Linux desktop and the Debian package built from it
# with `cpack -G DEB`.
include(GNUInstallDirs)

if(TARGET vepron)
  install(TARGETS vepron RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/data/${VEPRON_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# Software centres fetch the screenshots from where docs/ is published; the metainfo lists them
# only when that address is given.
set(VEPRON_SCREENSHOTS_URL "" CACHE STRING
    "Address under which the screenshots of docs/ are published (none: no screenshots listed)")
set(VEPRON_METAINFO_SCREENSHOTS "")
if(VEPRON_SCREENSHOTS_URL)
  file(READ ${PROJECT_SOURCE_DIR}/data/${VEPRON_APP_ID}.screenshots.xml.in screenshots)
  string(CONFIGURE "${screenshots}" VEPRON_METAINFO_SCREENSHOTS @ONLY)
endif()
configure_file(${PROJECT_SOURCE_DIR}/data/${VEPRON_APP_ID}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/data/${VEPRON_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/data/${VEPRON_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Debian wants the licence as share/doc/<package>/copyright, in its machine-readable form.
install(FILES ${PROJECT_SOURCE_DIR}/data/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The manual page and the changelog, compressed as Debian keeps them (no name or time in the
# gzip header, so the package is the same from every build). The package is built from this tree
# itself, a native package in Debian's terms, whose changelog is changelog.gz; its first entry
# names the version the package gets.
file(STRINGS ${PROJECT_SOURCE_DIR}/data/changelog latest LIMIT_COUNT 1)
if(NOT latest MATCHES "^vepron \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "data/changelog starts with \"${latest}\", not version ${PROJECT_VERSION}")
endif()
function(vepron_gzip source target)
  add_custom_command(OUTPUT ${target}
                     COMMAND gzip -9nc ${source} > ${target}
                     DEPENDS ${source} VERBATIM)
endfunction()
vepron_gzip(${PROJECT_SOURCE_DIR}/data/vepron.1 ${PROJECT_BINARY_DIR}/data/vepron.1.gz)
vepron_gzip(${PROJECT_SOURCE_DIR}/data/changelog ${PROJECT_BINARY_DIR}/data/changelog.gz)
add_custom_target(vepron_docs ALL DEPENDS ${PROJECT_BINARY_DIR}/data/vepron.1.gz
                                          ${PROJECT_BINARY_DIR}/data/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/data/vepron.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_BINARY_DIR}/data/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
foreach(size 16 32 48 256)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/lumo-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME vepron.png)
endforeach()

set(CPACK_PACKAGE_NAME vepron)
set(CPACK_PACKAGE_VENDOR "The Vepron developers")
# The project has no mail address of its own. Debian asks for a name and an address here, so
# the address is in the reserved ".invalid" domain: valid in form, and plainly not one to write to.
set(CPACK_PACKAGE_CONTACT "The Vepron developers <vepron@vepron.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small icon editor")
set(CPACK_PACKAGE_INSTALL_DIRECTORY vepron)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# Stripping keeps the compiler's notes (.comment, .note), which a package does not need.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/StripNotes.cmake)
set(CPACK_VEPRON_STRIP ${CMAKE_STRIP})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# CPack puts the summary on the first line of the control file's description and indents this.
set(CPACK_PACKAGE_DESCRIPTION "Vepron paints pictures of up to 256 x 220 pixels cell by cell on a zoomed
grid with a pencil or a line tool, picks colours from a spectrum, colour bars
or swatches, undoes the last step, saves the picture as a Windows icon (white
pixels transparent) and loads BMP, ICO, PCX, PNG and JPEG files into it.")
# dpkg-shlibdeps (dpkg-dev) turns the libraries the program links into package dependencies. Qt's
# own Russian texts are a package of their own; without it Qt's dialogs speak English.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")

include(CPack)
