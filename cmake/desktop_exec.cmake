# Run at install time (from cmake/desktop.cmake): writes the installed menu entry's Exec line
# with the path of the binary under the prefix being installed into. DESTDIR, where a package
# is staged, is not part of that path.
foreach(dir bindir datadir)
  if(IS_ABSOLUTE "${lotto_${dir}}")
    set(${dir} "${lotto_${dir}}")
  else()
    set(${dir} "${CMAKE_INSTALL_PREFIX}/${lotto_${dir}}")
  endif()
endforeach()
# A path with a character the entry's Exec rules reserve is quoted; inside the quotes ", `, $
# and \ take a backslash, which the entry's own string escapes double; % is written %%.
set(program "${bindir}/lotto")
string(REPLACE "%" "%%" program "${program}")
if(program MATCHES "[] \t\n\"'\\><~|&;$*?#()`[]")
  string(REGEX REPLACE "([\"`$\\])" "\\\\\\\\\\1" program "${program}")
  set(program "\"${program}\"")
endif()
set(entry "$ENV{DESTDIR}${datadir}/applications/${lotto_app_id}.desktop")
file(READ "${entry}" text)
string(REGEX MATCH "\nExec=[^\n]*" configured "${text}")
string(REPLACE "${configured}" "\nExec=${program}" text "${text}")
file(WRITE "${entry}" "${text}")
