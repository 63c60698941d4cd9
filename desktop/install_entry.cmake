# Installs the desktop entry with an Exec line that starts the installed
# program: the bare name where the program's folder is on the PATH every
# desktop session has (bin or games below /usr or /usr/local), the absolute
# path anywhere else (~/.local/bin, for one, is on the PATH of a login shell
# only when it existed at login). Run by "cmake --install", so the prefix is
# the one given there. vemra_desktop_entry names the entry to install,
# vemra_bindir the program's folder below the prefix.
if(NOT vemra_bindir)
  set(vemra_bindir bin)
endif()
if(CMAKE_INSTALL_PREFIX MATCHES "^/usr(/local)?/?$" AND vemra_bindir MATCHES "^(bin|games)$")
  set(exec "vemra")
else()
  string(REGEX REPLACE "/+$" "" prefix "${CMAKE_INSTALL_PREFIX}")
  set(exec "${prefix}/${vemra_bindir}/vemra")
  if(NOT exec MATCHES "^[A-Za-z0-9/._+-]+$")
    # Quoted as the entry's format asks: \ " ` $ escaped inside the quotes,
    # then each \ doubled for the value's own escapes; % doubled.
    string(REPLACE "\\" "\\\\" exec "${exec}")
    string(REPLACE "\"" "\\\"" exec "${exec}")
    string(REPLACE "`" "\\`" exec "${exec}")
    string(REPLACE "$" "\\$" exec "${exec}")
    string(REPLACE "\\" "\\\\" exec "${exec}")
    string(REPLACE "%" "%%" exec "${exec}")
    set(exec "\"${exec}\"")
  endif()
endif()
file(READ "${vemra_desktop_entry}" entry)
# A plain replace: a regular expression's replacement would take the
# backslashes of a quoted path for its own.
string(REGEX MATCH "\nExec=[^\n]*" line "${entry}")
string(REPLACE "${line}" "\nExec=${exec}" entry "${entry}")
get_filename_component(name "${vemra_desktop_entry}" NAME)
set(destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/${name}")
message(STATUS "Installing: ${destination}")
file(WRITE "${destination}" "${entry}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${destination}")
