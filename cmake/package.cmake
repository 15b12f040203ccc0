# The Debian package: `cpack --preset deb` (or `cpack -G DEB` in a build folder) makes
# lotto_<version>_amd64.deb from the install rules.
set(CPACK_PACKAGE_NAME lotto)
set(CPACK_PACKAGE_VENDOR "Lotto Draw developers")
set(CPACK_PACKAGE_CONTACT "Lotto Draw developers <lotto@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Lotto Draw, a lottery-draw game")
set(CPACK_PACKAGE_DESCRIPTION
    "A small lottery-draw game: numbers roll and settle on timed-draw screens, and a token walks a dial to spell drawn numbers out on digit-walk screens. Plays in a window, or headless from a script.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGE_FILE_NAME "lotto_${PROJECT_VERSION}_amd64")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_STRIP_FILES ON)
# The libraries the binary links, as dpkg-shlibdeps finds them, and the fonts it draws with,
# which nothing links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
include(CPack)
