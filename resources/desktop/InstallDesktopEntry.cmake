# Runs at install time, when the final prefix is known (cmake --install
# --prefix may differ from the one configured): writes the menu entry with
# the installed program's absolute path.
#
# Set by the install step: BW_DESKTOP_TEMPLATE, BW_DESKTOP_DATA_DIR,
# BW_STAGING_DIR.

if(IS_ABSOLUTE "${BW_DESKTOP_DATA_DIR}")
    set(data_dir "${BW_DESKTOP_DATA_DIR}")
else()
    set(data_dir "${CMAKE_INSTALL_PREFIX}/${BW_DESKTOP_DATA_DIR}")
endif()
set(program "${CMAKE_INSTALL_PREFIX}/bin/brindlewick-notes")

# TryExec is a plain string value: only the backslash is escaped.
string(REPLACE "\\" "\\\\" BW_TRY_EXEC "${program}")

# Exec is a command line. A path with a reserved character is quoted; inside
# the quotes ", `, $ and \ take a backslash, and the value's own escaping
# then doubles every backslash. A % is doubled (it starts a field code).
set(BW_EXEC "${program}")
if(BW_EXEC MATCHES "[] \t\n\"'\\\\><~|&;$*?#()`[]")
    string(REPLACE "\\" "\\\\\\\\" BW_EXEC "${BW_EXEC}")
    string(REPLACE "\"" "\\\\\"" BW_EXEC "${BW_EXEC}")
    string(REPLACE "`" "\\\\`" BW_EXEC "${BW_EXEC}")
    string(REPLACE "$" "\\\\$" BW_EXEC "${BW_EXEC}")
    set(BW_EXEC "\"${BW_EXEC}\"")
endif()
string(REPLACE "%" "%%" BW_EXEC "${BW_EXEC}")

configure_file("${BW_DESKTOP_TEMPLATE}" "${BW_STAGING_DIR}/brindlewick-notes.desktop" @ONLY)
file(INSTALL DESTINATION "${data_dir}/applications" TYPE FILE
     FILES "${BW_STAGING_DIR}/brindlewick-notes.desktop")

# A theme folder that has an icon cache must have it renewed, or the desktop
# keeps looking only at the icons it listed before. A staged install
# (DESTDIR) leaves that to the package's own scripts.
set(icon_theme "${data_dir}/icons/hicolor")
if("$ENV{DESTDIR}" STREQUAL "" AND EXISTS "${icon_theme}/icon-theme.cache")
    find_program(BW_ICON_CACHE_TOOL gtk-update-icon-cache)
    if(BW_ICON_CACHE_TOOL)
        execute_process(COMMAND "${BW_ICON_CACHE_TOOL}" --quiet --force --ignore-theme-index "${icon_theme}")
    endif()
endif()
