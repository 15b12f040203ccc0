# Debian's build flags for a package, from dpkg-buildflags with every hardening feature on, added
# to this build's own. -ffile-prefix-map keeps the source folder's path out of the binaries.
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            dpkg-buildflags --get ${kind}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE flags_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "LOTTO_DEB_FLAGS needs dpkg-buildflags (dpkg-dev): run tools/install-deps")
  endif()
endforeach()
# Not yet in Debian 12's hardening=+all on amd64, but in its compilers and in later releases.
string(APPEND flags_CXXFLAGS " -fcf-protection -fstack-clash-protection")
string(APPEND CMAKE_CXX_FLAGS " ${flags_CPPFLAGS} ${flags_CXXFLAGS}")
foreach(kind EXE SHARED MODULE)
  string(APPEND CMAKE_${kind}_LINKER_FLAGS " ${flags_LDFLAGS}")
endforeach()
message(STATUS "Debian's build flags: ${flags_CPPFLAGS} ${flags_CXXFLAGS} ${flags_LDFLAGS}")
