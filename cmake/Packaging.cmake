# Installation layout and the Debian package (scripts/package).
#
# Both programs and the side libraries lie in one folder, as the self-update
# expects: <prefix>/libexec/talvoro-admin. A command on the PATH, a desktop
# entry and the icon at the hicolor sizes come with them. Package
# dependencies are read off the binaries by dpkg-shlibdeps.
set(TALVORO_PACKAGE_MAINTAINER "Talvoro Admin maintainers <talvoro-admin@localhost>" CACHE STRING
    "Maintainer named in the Debian package")

set(program_dir libexec/talvoro-admin)
install(TARGETS talvoro_admin updater RUNTIME DESTINATION ${program_dir})
install(TARGETS talvoro_charts talvoro_archive LIBRARY DESTINATION ${program_dir})

# The command: a link to the program (which resolves links to find its folder).
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
file(CREATE_LINK ../${program_dir}/talvoro_admin ${CMAKE_BINARY_DIR}/packaging/talvoro-admin SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/packaging/talvoro-admin DESTINATION bin)

install(FILES ${PROJECT_SOURCE_DIR}/packaging/talvoro-admin.desktop DESTINATION share/applications)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION share/icons)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION share/doc/talvoro-admin)
# Debian asks for a compressed change log and a manual page.
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
foreach(doc changelog talvoro-admin.1)
  if(doc STREQUAL changelog)
    set(doc_source ${CMAKE_BINARY_DIR}/packaging/changelog)
  else()
    set(doc_source ${PROJECT_SOURCE_DIR}/packaging/${doc})
  endif()
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/${doc}.gz
    COMMAND gzip -n -9 -c ${doc_source} > ${CMAKE_BINARY_DIR}/packaging/${doc}.gz
    DEPENDS ${doc_source})
  list(APPEND packaging_docs ${CMAKE_BINARY_DIR}/packaging/${doc}.gz)
endforeach()
add_custom_target(package_docs ALL DEPENDS ${packaging_docs})
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION share/doc/talvoro-admin)
install(FILES ${CMAKE_BINARY_DIR}/packaging/talvoro-admin.1.gz DESTINATION share/man/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME talvoro-admin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Talvoro")
set(CPACK_PACKAGE_CONTACT "${TALVORO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop administration console for the Kelmo PC home server")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Talvoro Admin connects to the Kelmo PC's HTTP API, shows its live and
historical hardware metrics, controls its Docker containers and system
services, reads their logs, reboots, shuts down and wakes it.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION admin)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
