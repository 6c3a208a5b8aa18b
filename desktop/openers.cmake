# Run by cmake --install: writes the opener that the system's entries for the
# two file types run, and those two entries, for the folders the programs
# were installed in, which are known only then. Set before: OPENER_TEMPLATE,
# OPENER_ENTRY_TEMPLATE, OPENER_WORK (a build folder), OPENER_BINDIR,
# OPENER_LIBEXECDIR, OPENER_APPLICATIONS (all three below the prefix).
set(packer "${CMAKE_INSTALL_PREFIX}/${OPENER_BINDIR}/VorelPack")
set(opener_folder "${CMAKE_INSTALL_PREFIX}/${OPENER_LIBEXECDIR}/vorelpack")
set(opener "${opener_folder}/vorelpack-open")

# The packer as one word of the script, whatever its path holds.
string(REPLACE "'" "'\\''" packer_word "${packer}")
set(packer_word "'${packer_word}'")
configure_file("${OPENER_TEMPLATE}" "${OPENER_WORK}/vorelpack-open" @ONLY)
file(INSTALL "${OPENER_WORK}/vorelpack-open" DESTINATION "${opener_folder}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Exec: a plain path as it is, which every launcher takes (xdg-open without a
# desktop environment splits the line at blanks and keeps quotes). Any other
# path is handed to sh as one quoted argument, in which '"', '`', '$' and
# '\' take a backslash and '%' is doubled: GLib's launcher would look for a
# program named with "%%" before reading it as '%'. The whole is a string
# value, whose backslashes are doubled once more.
if(opener MATCHES "^[A-Za-z0-9/._+,@=:-]+$")
  set(exec "${opener} %f")
else()
  set(quoted "${opener}")
  foreach(special "\\" "\"" "`" "$")
    string(REPLACE "${special}" "\\${special}" quoted "${quoted}")
  endforeach()
  string(REPLACE "%" "%%" quoted "${quoted}")
  set(exec "sh \"${quoted}\" %f")
endif()
string(REPLACE "\\" "\\\\" exec "${exec}")

# The entries are named as the tool's per-user registration names its own,
# so that a user's registration replaces them for that user.
foreach(type "vrp;Extract: Vorel Packed File" "vrjob;Execute Job: VorelPacked Job")
  list(GET type 0 extension)
  list(GET type 1 comment)
  set(mime_type "application/x-vorelpack-${extension}")
  set(icon "application-x-vorelpack-${extension}")
  configure_file("${OPENER_ENTRY_TEMPLATE}" "${OPENER_WORK}/vorelpack-${extension}.desktop" @ONLY)
  file(INSTALL "${OPENER_WORK}/vorelpack-${extension}.desktop"
       DESTINATION "${CMAKE_INSTALL_PREFIX}/${OPENER_APPLICATIONS}")
endforeach()
