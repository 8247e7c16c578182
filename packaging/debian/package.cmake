# The server's Debian package, dazururare-server_<version>_amd64.deb, made by CPack:
#   cmake --build --preset release --target package
# Only the install rules of the component "server" go in: the desktop application is never
# packaged here, whatever else the build holds.
install(TARGETS dazururare-server RUNTIME DESTINATION bin COMPONENT server)
install(FILES
          ${CMAKE_CURRENT_LIST_DIR}/dazururare-server.service
          ${CMAKE_CURRENT_LIST_DIR}/dazururare-server-backup.service
          ${CMAKE_CURRENT_LIST_DIR}/dazururare-server-backup.timer
        DESTINATION /lib/systemd/system COMPONENT server)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/server.env DESTINATION /etc/dazururare COMPONENT server)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/packaging/nginx/dazururare.conf
        DESTINATION share/doc/dazururare-server COMPONENT server)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dazururare)
set(CPACK_PACKAGE_VENDOR dazuRurare)
set(CPACK_PACKAGE_CONTACT "dazuRurare <beheer@dazururare.nl>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_COMPONENTS_ALL server)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_SERVER_PACKAGE_NAME dazururare-server)
set(CPACK_DEBIAN_SERVER_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_COMPONENT_SERVER_DESCRIPTION
    "dazuRurare application server\n The server of the dazuRurare desktop client, with its systemd unit: SQLite by default, PostgreSQL for several instances.")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The settings file is the administrator's: an upgrade keeps their changes.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/debian-server/conffiles "/etc/dazururare/server.env\n")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_BINARY_DIR}/debian-server/conffiles)
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)

# The libraries the binary links, as dpkg-shlibdeps finds them; without it, Debian 12's names.
find_program(DZR_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(DZR_FILE_PROGRAM file)
if(DZR_DPKG_SHLIBDEPS AND DZR_FILE_PROGRAM)
  set(CPACK_DEBIAN_SERVER_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS
      "libc6, libstdc++6, libgcc-s1, libsqlite3-0, libpq5, libssl3, libboost-json1.81.0, libboost-url1.81.0, libzip4, libexpat1, zlib1g")
endif()

include(CPack)
