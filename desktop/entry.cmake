# Run by cmake --install: writes the tool's desktop entry for the folder the
# programs were installed in, which is known only then (--prefix may choose
# another), escaped as desktop entries require whatever the folder's name
# holds. Set before: ENTRY_TEMPLATE, ENTRY_FILE, ENTRY_BINDIR (below the
# prefix), ENTRY_DESTINATION (below the prefix).
set(bindir "${CMAKE_INSTALL_PREFIX}/${ENTRY_BINDIR}")

# A string value (Path, Icon): a backslash is written as two.
string(REPLACE "\\" "\\\\" value_bindir "${bindir}")

# Exec: the program as one quoted word, in which '"', '`', '$' and '\' take
# a backslash; the whole is then a string value too, so its backslashes are
# doubled again. A '%' would be written "%%" (it starts a field code), but
# GLib's launcher looks for the program before it reads "%%" as '%', and
# finds none: with a '%' in the folder's name the entry runs the tool by a
# name relative to its Path instead, through the shell.
if(bindir MATCHES "%")
  set(exec_program "sh -c \"exec ./VorelPackTool\"")
else()
  set(program "${bindir}/VorelPackTool")
  string(REPLACE "\\" "\\\\" program "${program}")
  string(REPLACE "\"" "\\\"" program "${program}")
  string(REPLACE "`" "\\`" program "${program}")
  string(REPLACE "$" "\\$" program "${program}")
  string(REPLACE "\\" "\\\\" exec_program "\"${program}\"")
endif()

configure_file("${ENTRY_TEMPLATE}" "${ENTRY_FILE}" @ONLY)
file(INSTALL "${ENTRY_FILE}" DESTINATION "${CMAKE_INSTALL_PREFIX}/${ENTRY_DESTINATION}")
