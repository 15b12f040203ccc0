# What puts lotto on a desktop and in a packager's hands, made at build time and installed: the
# menu entry, the icon at every hicolor size (from icons/lotto.svg, the one picture the web
# page's icons are made from too), the AppStream metainfo a software centre reads, the manual
# page made from the program's own help, and the documents a Debian package carries (the DEP-5
# copyright file and CHANGELOG.md as a Debian changelog).
# LOTTO_APP_ID (set before this) names the entry, the metainfo and the window's class.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(LOTTO_RSVG_CONVERT rsvg-convert)
find_program(LOTTO_HELP2MAN help2man)
if(NOT LOTTO_RSVG_CONVERT OR NOT LOTTO_HELP2MAN)
  message(FATAL_ERROR "the icons and the manual page need rsvg-convert (librsvg2-bin) and "
                      "help2man: run tools/install-deps")
endif()

set(LOTTO_ICON_SOURCE ${PROJECT_SOURCE_DIR}/icons/lotto.svg)
set(desktop_out ${PROJECT_BINARY_DIR}/desktop)
set(desktop_files)

foreach(size 16 22 24 32 48 64 128 256)
  set(png ${desktop_out}/icons/hicolor/${size}x${size}/apps/lotto.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${desktop_out}/icons/hicolor/${size}x${size}/apps
    COMMAND ${LOTTO_RSVG_CONVERT} --width=${size} --height=${size} --output=${png}
            ${LOTTO_ICON_SOURCE}
    DEPENDS ${LOTTO_ICON_SOURCE} VERBATIM)
  list(APPEND desktop_files ${png})
endforeach()

configure_file(desktop/lotto.desktop.in ${desktop_out}/${LOTTO_APP_ID}.desktop @ONLY)
configure_file(desktop/lotto.metainfo.xml.in ${desktop_out}/metainfo.xml.in @ONLY)
set(LOTTO_METAINFO ${desktop_out}/${LOTTO_APP_ID}.metainfo.xml)
add_custom_command(OUTPUT ${LOTTO_METAINFO}
  COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${LOTTO_SOURCE_DATE_EPOCH}
          ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/release_notes.py appstream
          ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${desktop_out}/metainfo.xml.in ${LOTTO_METAINFO}
  DEPENDS ${PROJECT_SOURCE_DIR}/cmake/release_notes.py ${PROJECT_SOURCE_DIR}/CHANGELOG.md
          ${desktop_out}/metainfo.xml.in VERBATIM)
set(changelog ${desktop_out}/changelog.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${LOTTO_SOURCE_DATE_EPOCH}
          ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/release_notes.py debian
          ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_VERSION} ${LOTTO_MAINTAINER} ${changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/cmake/release_notes.py ${PROJECT_SOURCE_DIR}/CHANGELOG.md
  VERBATIM)
set(LOTTO_MAN_PAGE ${desktop_out}/lotto.6.gz)
add_custom_command(OUTPUT ${LOTTO_MAN_PAGE}
  COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${LOTTO_SOURCE_DATE_EPOCH}
          ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/man_page.py $<TARGET_FILE:lotto>
          ${LOTTO_HELP2MAN} ${PROJECT_SOURCE_DIR}/desktop/lotto.h2m ${LOTTO_MAN_PAGE}
  DEPENDS lotto ${PROJECT_SOURCE_DIR}/cmake/man_page.py ${PROJECT_SOURCE_DIR}/desktop/lotto.h2m
  VERBATIM)
# The shell completions, from the command line's own table, where each shell looks for them.
set(completions)
foreach(shell bash zsh fish)
  set(file ${desktop_out}/completions/${shell})
  add_custom_command(OUTPUT ${file}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${desktop_out}/completions
    COMMAND $<TARGET_FILE:lotto> completions ${shell} > ${file}
    DEPENDS lotto VERBATIM)
  list(APPEND completions ${file})
endforeach()
list(APPEND desktop_files ${LOTTO_METAINFO} ${changelog} ${LOTTO_MAN_PAGE} ${completions})
add_custom_target(lotto_desktop ALL DEPENDS ${desktop_files})

install(DIRECTORY ${desktop_out}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${LOTTO_ICON_SOURCE} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${desktop_out}/${LOTTO_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The entry's Exec names the binary where this install puts it: the prefix is known only now
# (`cmake --install --prefix DIR` overrides the configured one), and a menu entry whose program
# is not at its path does not start at all.
install(CODE "
  set(lotto_bindir \"${CMAKE_INSTALL_BINDIR}\")
  set(lotto_datadir \"${CMAKE_INSTALL_DATADIR}\")
  set(lotto_app_id \"${LOTTO_APP_ID}\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/desktop_exec.cmake\")")
install(FILES ${LOTTO_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${LOTTO_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${changelog} desktop/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${desktop_out}/completions/bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME lotto)
install(FILES ${desktop_out}/completions/zsh DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions
        RENAME _lotto)
install(FILES ${desktop_out}/completions/fish
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d RENAME lotto.fish)
# The pictures and the performance notes the README links to, beside it.
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
