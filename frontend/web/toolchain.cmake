# What the emscripten build finds in place of Debian's -dev packages. The header-only JSON and
# command-line libraries are Debian's own headers, linked into the prefix that
# tools/build-web-deps fills (the compiler must not see the rest of /usr/include); GoogleTest is
# built from Debian's source copy of it. Every program here but the page runs under node.

set(LOTTO_WEB_PREFIX "${PROJECT_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
    "Where tools/build-web-deps put the web build's libraries")
if(NOT EXISTS "${LOTTO_WEB_PREFIX}/.built-from")
  message(FATAL_ERROR "No web libraries in ${LOTTO_WEB_PREFIX}: run tools/install-deps --web")
endif()

# The core reports bad screen data and bad options by exceptions, so they stay on: as
# WebAssembly's own exceptions, which cost a call nothing until one is thrown. Emscripten's
# default kind sends every call that might throw out through a JavaScript trampoline, which
# doubled the time the page takes to read its screens before the first frame.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# Our own code is compiled to bitcode and optimised once more as a whole at the link, which drops
# what no caller reaches across the libraries and inlines across them: the page's lotto.wasm is
# about 8 KB smaller as served (brotli). The libraries from build/web-deps stay ordinary objects.
add_compile_options(-flto)
add_link_options(-flto)

foreach(lib nlohmann_json::nlohmann_json CLI11::CLI11)
  add_library(${lib} INTERFACE IMPORTED)
  set_target_properties(${lib} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${LOTTO_WEB_PREFIX}/include")
endforeach()

if(LOTTO_TESTS)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
endif()

# Programs under node read and write the real files, see node's environment, and grow their
# memory as they need. SDL's audio for the page calls two of emscripten's JavaScript helpers
# that the link does not bring in by itself.
set(CMAKE_EXE_LINKER_FLAGS "${CMAKE_EXE_LINKER_FLAGS} -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 \
-sEXIT_RUNTIME=1 --pre-js=${CMAKE_CURRENT_LIST_DIR}/node_env.js \
-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=['$ENV','$autoResumeAudioContext','$dynCall']")
