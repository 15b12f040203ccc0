# The Debian package: `cmake --workflow --preset deb` configures a build laid out as Debian lays
# out a game (the binary in /usr/games, the window module in the multiarch library folder, built
# with Debian's hardening flags), builds it and makes build/package/lotto_<version>_amd64.deb
# from the install rules. `cpack -G DEB` in any other build folder packs that build's layout.
# Every date a build writes into what it installs (the manual page's, the changelog's, the
# package's timestamps): SOURCE_DATE_EPOCH when the environment sets it, else the time of the
# last commit, else CHANGELOG.md's, so the same sources give the same bytes.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(LOTTO_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
                  OUTPUT_VARIABLE LOTTO_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE status ERROR_QUIET)
  if(NOT status EQUAL 0 OR NOT LOTTO_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    file(TIMESTAMP ${PROJECT_SOURCE_DIR}/CHANGELOG.md LOTTO_SOURCE_DATE_EPOCH "%s" UTC)
  endif()
endif()

set(CPACK_PACKAGE_NAME lotto)
set(CPACK_PACKAGE_VENDOR "Lotto Draw developers")
# Who answers for the package. The project has no mail domain of its own yet: the reserved
# .invalid one says so honestly; whoever hands the package on sets a real address here.
set(LOTTO_MAINTAINER "Lotto Draw developers <maintainers@lotto-draw.invalid>"
    CACHE STRING "The package's maintainer, as Name <address>")
set(CPACK_PACKAGE_CONTACT "${LOTTO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LOTTO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "lottery-draw game with rolling numbers and a walking token")
# Lines under 80 columns, as a package's long description wants them; cpack puts the summary
# above them.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Numbers roll for five seconds and settle on the drawn result on the
timed-draw screens; on the digit-walk screens a token walks a dial of ten
digit points and spells the drawn numbers out, digit by digit.
.
The game plays in a window (SDL2), and every screen can also be driven
headless from a script, rendered to a PNG file or checked for errors.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGE_FILE_NAME "lotto_${PROJECT_VERSION}_amd64")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
# The libraries the binary links, as dpkg-shlibdeps finds them, and the fonts it draws with,
# which nothing links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
# Folders the package makes are root's and 0755, whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The same files make the same .deb: every timestamp in it is SOURCE_DATE_EPOCH, taken from the
# environment when set, else the one worked out above, which cpack reads back at packing time.
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_BINARY_DIR}/cpack-source-date.cmake")
file(WRITE "${PROJECT_BINARY_DIR}/cpack-source-date.cmake"
     "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})\n  set(ENV{SOURCE_DATE_EPOCH} ${LOTTO_SOURCE_DATE_EPOCH})\nendif()\n")
include(CPack)
