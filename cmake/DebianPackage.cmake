# The Debian package ondulis_<version>_amd64.deb: cmake --build <build> --target package, in a build
# configured with -DCMAKE_INSTALL_PREFIX=/usr (package.sh does both). It holds what the install
# rules install, the documentation files Debian asks for, the example project and the file type
# of projects; dpkg-shlibdeps computes the dependencies on the linked libraries.
include(GNUInstallDirs)

set(ONDULIS_PACKAGE_MAINTAINER "Ondulis <${ONDULIS_EMAIL}>")
set(ondulis_packaging ${CMAKE_SOURCE_DIR}/packaging)

install(FILES ${ondulis_packaging}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Debian's changelog, compressed without a time stamp so that the package is the same at each build.
configure_file(${ondulis_packaging}/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
execute_process(COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/packaging/changelog COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/examples/example.xas ${CMAKE_SOURCE_DIR}/examples/cu_k_cuo.txt
    ${CMAKE_SOURCE_DIR}/examples/cu_k_romanglass.txt ${CMAKE_SOURCE_DIR}/examples/fe_k_foil.txt
    DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
# The manual pages: the program's from a template, the tool's from its own usage text.
set(ONDULIS_MANUAL "${CMAKE_INSTALL_FULL_DOCDIR}/Ondulis.pdf")
set(ONDULIS_EXAMPLES "${CMAKE_INSTALL_FULL_DOCDIR}/examples/example.xas")
configure_file(${ondulis_packaging}/ondulis.1 ${CMAKE_BINARY_DIR}/packaging/ondulis.1 @ONLY)
execute_process(COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/packaging/ondulis.1 COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/ondulis.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# A sanitizer build, which is never packaged, need not run its tool for the page.
if(NOT ONDULIS_SANITIZE)
    set(ondulis_cli_page ${CMAKE_BINARY_DIR}/packaging/ondulis-cli.1.gz)
    add_custom_command(OUTPUT ${ondulis_cli_page}
        COMMAND ${CMAKE_COMMAND} -DCLI=$<TARGET_FILE:ondulis-cli> -DOUTPUT=${ondulis_cli_page}
            -P ${CMAKE_SOURCE_DIR}/cmake/CliManualPage.cmake
        DEPENDS ondulis-cli ${CMAKE_SOURCE_DIR}/cmake/CliManualPage.cmake
        COMMENT "Making the manual page of ondulis-cli"
        VERBATIM)
    add_custom_target(ondulis-manual-pages ALL DEPENDS ${ondulis_cli_page})
    install(FILES ${ondulis_cli_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
# The manual in the desktop's documentation browsers.
configure_file(${ondulis_packaging}/ondulis.doc-base ${CMAKE_BINARY_DIR}/packaging/ondulis.doc-base @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/ondulis.doc-base DESTINATION ${CMAKE_INSTALL_DATADIR}/doc-base
    RENAME ondulis)
install(FILES ${ondulis_packaging}/ondulis-lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ondulis)
# Double-clicking a project opens it: the file type that the menu entry names.
install(FILES ${ondulis_packaging}/ondulis-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
    RENAME ondulis.xml)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ondulis)
set(CPACK_PACKAGE_VENDOR Ondulis)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${ONDULIS_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "plot and normalise X-ray absorption spectra")
set(CPACK_PACKAGE_DESCRIPTION [[
Ondulis reads X-ray absorption (XAS) measurements (its own column format,
column text, XDI, SPEC and HDF5/NeXus files), combines numerator and
denominator columns, takes the logarithm, shifts the energy, subtracts a
least-squares pre-edge line and divides by a post-edge parabola. It overplots
many spectra, reads values under the mouse, saves the pictures (BMP, PNG, SVG,
PDF) and keeps everything in project files. The user interface is German.

ondulis-cli does the same without a display: it draws and exports projects,
gives the fitted coefficients and lists and writes the scans of measurement
files.]])
# The installed programs look for the reader and the manual at the paths of the configured prefix.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/DebianPackageCheck.cmake)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://${ONDULIS_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the programs load or read at run time rather than link: cairo for PDF pictures, the window
# and viewer fonts and Qt's German texts for its dialogs.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcairo2, fonts-wine, fonts-dejavu-core, qt6-translations-l10n")
# The Python module is built for one interpreter version (its file name says which) and hands out
# numpy arrays.
if(TARGET ondulis_python)
    get_target_property(ondulis_python_suffix ondulis_python SUFFIX)
    if(ondulis_python_suffix MATCHES "cpython-([0-9])([0-9]+)")
        set(ondulis_python3 "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}")
        math(EXPR ondulis_python_next "${CMAKE_MATCH_2} + 1")
        string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", python3 (>= ${ondulis_python3}), "
            "python3 (<< ${CMAKE_MATCH_1}.${ondulis_python_next}), python3-numpy")
    endif()
endif()
# The manual and the about box's links are opened by the desktop's programs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
