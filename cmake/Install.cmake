# Installs Thalassix like any desktop program and packs it as a Debian package:
# executables in bin/, the program's data in share/thalassix/ (where the program looks for
# it from its bin/ folder), the desktop entry with its icon, the AppStream metadata, the
# manual page and the package's documentation. Paths are fixed: the program finds its data
# by the relative path from bin/ to share/thalassix.

set(THALASSIX_APP_ID org.thalassix.Thalassix)
set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(packaging_build ${CMAKE_BINARY_DIR}/packaging)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The changelog names the version it describes: a new version needs its entry.
file(STRINGS ${packaging}/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^thalassix \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog has no entry for version ${PROJECT_VERSION}")
endif()

# The manual page and the changelog are compressed as Debian wants them: the most, and
# without a time stamp.
find_program(GZIP gzip REQUIRED)
set(compressed_docs)
foreach(doc thalassix.1 changelog)
    add_custom_command(
        OUTPUT ${packaging_build}/${doc}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${packaging_build}
        COMMAND ${GZIP} -9nc ${packaging}/${doc} > ${packaging_build}/${doc}.gz
        DEPENDS ${packaging}/${doc}
        VERBATIM)
    list(APPEND compressed_docs ${packaging_build}/${doc}.gz)
endforeach()
add_custom_target(packaging_docs ALL DEPENDS ${compressed_docs})

# Full RELRO, as Debian's hardening asks of every executable it ships.
target_link_options(thalassix PRIVATE LINKER:-z,relro LINKER:-z,now)

install(TARGETS thalassix RUNTIME DESTINATION bin)
install(FILES ${CMAKE_BINARY_DIR}/seed/Thalassix.dat
              ${CMAKE_BINARY_DIR}/src/app/Thalassix.qch
              ${CMAKE_BINARY_DIR}/src/app/Thalassix.qhc
        DESTINATION share/thalassix)
install(FILES ${packaging}/${THALASSIX_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${packaging}/${THALASSIX_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/src/shell/icons/thalassix.svg
        DESTINATION share/icons/hicolor/scalable/apps RENAME ${THALASSIX_APP_ID}.svg)
install(FILES ${packaging_build}/thalassix.1.gz DESTINATION share/man/man1)
install(FILES ${packaging}/copyright ${packaging_build}/changelog.gz
        DESTINATION share/doc/thalassix)

# The Debian package (scripts/package).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME thalassix)
set(CPACK_PACKAGE_VENDOR "The Thalassix team")
set(CPACK_PACKAGE_CONTACT "The Thalassix team <info@thalassix.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "logbook for recreational scuba divers")
set(CPACK_PACKAGE_DESCRIPTION
    "Thalassix keeps every dive with its dive-table figures and air consumption\n\
worked out while you type, your profile and certifications, equipment with\n\
service reminders, a world catalogue of dive sites, printed logbook pages,\n\
and synchronisation with a shared internet logbook.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.thalassix.org)
# The libraries come from dpkg-shlibdeps (libqt6svg6 with the SVG reader among them); the
# database drivers are plug-ins that Qt loads at run time, so they are named, and TLS to
# the internet logbook checks its certificate against the system's authorities.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql, ca-certificates")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-qpa-plugins, qt6-wayland")
include(CPack)
