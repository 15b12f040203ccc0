# The message catalogues: po/lotto.pot made at build time from the screens' texts
# (cmake/screen_texts.py) and the texts marked in the sources (xgettext: tr, trn, N_), and every
# po/LANGUAGE.po compiled by msgfmt and built into lotto_catalogues, which the window and the page
# both link. A new language is a new .po file: nothing here names one.
find_program(LOTTO_MSGFMT msgfmt REQUIRED)
find_program(LOTTO_XGETTEXT xgettext REQUIRED)
find_program(LOTTO_MSGCAT msgcat REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(LOTTO_PO_DIR "${PROJECT_SOURCE_DIR}/po")
set(LOTTO_PO_BUILD "${CMAKE_BINARY_DIR}/po")
file(MAKE_DIRECTORY "${LOTTO_PO_BUILD}")
file(GLOB LOTTO_PO_FILES CONFIGURE_DEPENDS "${LOTTO_PO_DIR}/*.po")
file(GLOB LOTTO_TEXT_SCREENS CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/screens/*.json")
# Where the player's texts are written: the view makes them, the frontends show them, and the
# lower layers mark the English texts they store for the view to look up; the page's script
# asks the game for its own words. Each file is read in its own language, by its name's ending.
file(GLOB LOTTO_TEXT_SOURCES CONFIGURE_DEPENDS
     "${PROJECT_SOURCE_DIR}/frontend/*/*.cpp" "${PROJECT_SOURCE_DIR}/frontend/*/*.hpp"
     "${PROJECT_SOURCE_DIR}/ticket/*.cpp" "${PROJECT_SOURCE_DIR}/app/*.cpp"
     "${PROJECT_SOURCE_DIR}/ads/*.cpp" "${PROJECT_SOURCE_DIR}/adservice/*.cpp"
     "${PROJECT_SOURCE_DIR}/web/page.js")
# Named from the source tree, so the template's references do not depend on the build's place.
set(text_sources_relative)
foreach(source ${LOTTO_TEXT_SOURCES})
  file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${source}")
  list(APPEND text_sources_relative "${relative}")
endforeach()
set(LOTTO_POT "${LOTTO_PO_BUILD}/lotto.pot")
add_custom_command(OUTPUT "${LOTTO_POT}"
  COMMAND "${Python3_EXECUTABLE}" "${PROJECT_SOURCE_DIR}/cmake/screen_texts.py"
          --root "${PROJECT_SOURCE_DIR}" ${LOTTO_TEXT_SCREENS} > "${LOTTO_PO_BUILD}/screens.pot"
  COMMAND "${LOTTO_XGETTEXT}" --from-code=UTF-8 --keyword=tr --keyword=trn:1,2
          --keyword=N_:1,1t --keyword=N_:1,2,2t --add-comments=TRANSLATORS: --package-name=lotto --no-wrap
          --directory=${PROJECT_SOURCE_DIR} --output=${LOTTO_PO_BUILD}/sources.pot
          --force-po --sort-by-file
          ${text_sources_relative}
  COMMAND "${LOTTO_MSGCAT}" --use-first --no-wrap -o "${LOTTO_POT}"
          "${LOTTO_PO_BUILD}/screens.pot" "${LOTTO_PO_BUILD}/sources.pot"
  DEPENDS ${LOTTO_TEXT_SCREENS} ${LOTTO_TEXT_SOURCES} "${PROJECT_SOURCE_DIR}/cmake/screen_texts.py"
  COMMENT "Gathering the player's texts into po/lotto.pot"
  VERBATIM)
add_custom_target(lotto_pot ALL DEPENDS "${LOTTO_POT}")

# For translators: brings every .po up to the current texts (cmake --build --preset default
# --target update-po), marking the changed ones fuzzy for a look.
find_program(LOTTO_MSGMERGE msgmerge REQUIRED)
find_program(LOTTO_MSGEN msgen REQUIRED)
set(update_commands)
foreach(po ${LOTTO_PO_FILES})
  list(APPEND update_commands COMMAND "${LOTTO_MSGMERGE}" --update --backup=none --no-wrap
       "${po}" "${LOTTO_POT}")
  # English is the msgids themselves: its new messages are filled in with them.
  get_filename_component(language "${po}" NAME_WE)
  if(language STREQUAL "en")
    list(APPEND update_commands COMMAND "${LOTTO_MSGEN}" --no-wrap -o "${po}" "${po}")
  endif()
endforeach()
add_custom_target(update-po ${update_commands} DEPENDS "${LOTTO_POT}" VERBATIM)

set(catalogue_sources)
set(catalogue_names)
set(catalogue_entries)
foreach(po ${LOTTO_PO_FILES})
  get_filename_component(language "${po}" NAME_WE)
  string(MAKE_C_IDENTIFIER "${language}" id)
  set(mo "${LOTTO_PO_BUILD}/${language}.mo")
  set(cpp "${LOTTO_PO_BUILD}/catalogue_${id}.cpp")
  add_custom_command(OUTPUT "${cpp}"
    COMMAND "${LOTTO_MSGFMT}" --check -o "${mo}" "${po}"
    COMMAND ${CMAKE_COMMAND} -DIN=${mo} -DOUT=${cpp} -DNAME=kCatalogue_${id} -DNAMESPACE=view
            -P "${PROJECT_SOURCE_DIR}/cmake/embed.cmake"
    DEPENDS "${po}" "${PROJECT_SOURCE_DIR}/cmake/embed.cmake"
    COMMENT "Compiling the ${language} catalogue"
    VERBATIM)
  list(APPEND catalogue_sources "${cpp}")
  string(APPEND catalogue_names
         "extern const unsigned char kCatalogue_${id}[];\nextern const std::size_t kCatalogue_${id}Size;\n")
  string(APPEND catalogue_entries
         "      {\"${language}\", {reinterpret_cast<const char*>(kCatalogue_${id}), kCatalogue_${id}Size}},\n")
endforeach()
set(list_cpp "${LOTTO_PO_BUILD}/catalogues.cpp")
file(CONFIGURE OUTPUT "${list_cpp}" CONTENT
"// Made by cmake/catalogues.cmake: the catalogues compiled from po/*.po.
#include <cstddef>

#include \"frontend/view/catalogue.hpp\"

namespace view {
${catalogue_names}
const std::vector<ShippedCatalogue>& shipped_catalogues() {
  static const std::vector<ShippedCatalogue> all{
${catalogue_entries}  };
  return all;
}
}  // namespace view
")
add_library(lotto_catalogues STATIC ${list_cpp} ${catalogue_sources})
target_include_directories(lotto_catalogues PRIVATE "${PROJECT_SOURCE_DIR}")
