# What a Debian package of Fixtally holds besides the two programs: man pages, shell
# completion, the desktop entry with its icons, the file types and the AppStream entry;
# and the CPack settings that write fixtally_<version>_amd64.deb:
#
#   cmake --build build --target package
#
# Included from the top-level CMakeLists.txt after the programs are defined.

set(FIXTALLY_HOMEPAGE_URL "https://fixtally.org" CACHE STRING
    "Home page of the package; the AppStream screenshots lie under its docs/")
set(FIXTALLY_MAINTAINER "Fixtally developers <maintainers@fixtally.org>" CACHE STRING
    "Maintainer field of the Debian package")
set(FIXTALLY_LICENSE "LicenseRef-proprietary" CACHE STRING "SPDX licence of the package")
set(FIXTALLY_LICENSE_TEXT "All rights reserved." CACHE STRING "Licence text of the copyright file")

set(packaging ${CMAKE_SOURCE_DIR}/packaging)
set(staged ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${staged})

# Man pages and the changelog go in gzip-compressed, without a time stamp, so that
# two builds give the same package.
find_program(GZIP_PROGRAM gzip)
configure_file(${packaging}/changelog.in ${staged}/changelog @ONLY)
configure_file(${packaging}/copyright.in ${staged}/copyright @ONLY)
configure_file(${packaging}/fixtally.metainfo.xml.in ${staged}/org.fixtally.Fixtally.metainfo.xml
               @ONLY)
set(compressed "")
foreach(source docs/man/fixtally.1 docs/man/fixtally-cli.1 BUILD/changelog)
    string(REPLACE "BUILD/" "${staged}/" from ${source})
    if(NOT IS_ABSOLUTE ${from})
        set(from ${CMAKE_SOURCE_DIR}/${from})
    endif()
    get_filename_component(name ${from} NAME)
    add_custom_command(OUTPUT ${staged}/${name}.gz
        COMMAND ${GZIP_PROGRAM} -9 -n -c ${from} > ${staged}/${name}.gz
        DEPENDS ${from} VERBATIM)
    list(APPEND compressed ${staged}/${name}.gz)
endforeach()
add_custom_target(fixtally_packaging_files ALL DEPENDS ${compressed})

include(GNUInstallDirs)
if(TARGET fixtally-cli)
    install(FILES ${staged}/fixtally-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${packaging}/completion/fixtally-cli.bash
            DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
            RENAME fixtally-cli)
    install(FILES ${packaging}/completion/_fixtally-cli
            DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
endif()
if(TARGET fixtally)
    install(FILES ${staged}/fixtally.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    foreach(size 48 128)
        install(FILES ${packaging}/icons/${size}/fixtally.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
    install(FILES ${packaging}/fixtally-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
            RENAME fixtally.xml)
    install(FILES ${staged}/org.fixtally.Fixtally.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()
install(FILES ${staged}/changelog.gz ${staged}/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fixtally)
set(CPACK_PACKAGE_VENDOR "The Fixtally developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${FIXTALLY_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "accuracy of a GNSS receiver from its position log")
# The synopsis is the summary above; CPack indents these lines and marks the empty one.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Fixtally tells a GNSS user how accurate a receiver or logger is: the
scatter (2drms or CEP), the bias of the average against a true point, the
peak errors, DOP and satellite figures and a density scatter graph, from
NMEA 0183 logs, GPS logger CSV and RTKLIB solution files.

The package holds the desktop program fixtally and its command-line twin
fixtally-cli for scripts and test benches.")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${FIXTALLY_HOMEPAGE_URL})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
