#!/usr/bin/env bash
# Installs the build into scratch prefixes whose names hold what a desktop
# entry must escape (blanks, '$', '%', quotes, a backquote), checks that the
# installed desktop entry is valid and names the installed folder exactly,
# and has the desktop's own launcher start the installed tool from that
# entry: in the entry's folder, on the headless backend, with a script that
# registers the file types and ends. The installed tool must find the
# installed Resources folder and register the installed packer.
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A string value of a desktop entry as the desktop reads it.
entry_string() {
  local value=$1 text= c
  while [ -n "$value" ]; do
    c=${value:0:1} value=${value:1}
    if [ "$c" = '\' ] && [ -n "$value" ]; then
      c=${value:0:1} value=${value:1}
      case $c in s) c=' ' ;; t) c=$'\t' ;; n) c=$'\n' ;; r) c=$'\r' ;; esac
    fi
    text+=$c
  done
  printf '%s' "$text"
}

# The program of an Exec value that is one quoted word, as the desktop
# reads it: the string value's escapes, then the quoting, then "%%".
exec_program() {
  local quoted text= c
  quoted=$(entry_string "$1")
  case $quoted in \"*\") quoted=${quoted:1:${#quoted}-2} ;; *) echo "Exec is not one quoted word: $1" >&2; return 1 ;; esac
  while [ -n "$quoted" ]; do
    c=${quoted:0:1} quoted=${quoted:1}
    if [ "$c" = '\' ]; then c=${quoted:0:1} quoted=${quoted:1}; fi
    if [ "$c" = % ]; then quoted=${quoted:1}; fi
    text+=$c
  done
  printf '%s' "$text"
}

key() { sed -n "s/^$1=//p" "$2"; }

# Installs into the prefix and checks the desktop entry there.
install_into() {
  local prefix=$1 entry f
  cmake --install "$build" --prefix "$prefix" > /dev/null
  for f in bin/VorelPack bin/VorelPackTool bin/vrp.ico bin/vrjob.ico share/vorelpack/Resources/skin1/colours.dat \
           share/vorelpack/Resources/dark/colours.dat share/vorelpack/Resources/Pointers/Arrow.cur \
           share/applications/VorelPackTool.desktop share/man/man1/VorelPack.1 share/man/man1/VorelPackTool.1 \
           share/bash-completion/completions/VorelPack; do
    [ -f "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
  done
  entry=$prefix/share/applications/VorelPackTool.desktop
  desktop-file-validate "$entry" || { echo "the installed desktop entry is not valid:"; cat "$entry"; exit 1; }
  [ "$(entry_string "$(key Path "$entry")")" = "$prefix/bin" ] || { echo "the entry starts the tool elsewhere:"; cat "$entry"; exit 1; }
  [ "$(entry_string "$(key Icon "$entry")")" = "$prefix/bin/vrp.ico" ] || { echo "the entry's icon is elsewhere:"; cat "$entry"; exit 1; }
  # GLib's launcher cannot find a program whose path holds "%%" (a '%'
  # escaped), so then the entry starts it by a name relative to Path.
  case $prefix in
    *%*) [ "$(key Exec "$entry")" = 'sh -c "exec ./VorelPackTool"' ] ;;
    *) [ "$(exec_program "$(key Exec "$entry")")" = "$prefix/bin/VorelPackTool" ] ;;
  esac || { echo "the entry runs another program:"; cat "$entry"; exit 1; }
  check_openers "$prefix"
}

# The system's side of the two file types: the MIME package, the icons, and
# per type an entry that runs the installed opener, which runs the installed
# packer on the file in the file's folder.
check_openers() {
  local prefix=$1 opener=$1/libexec/vorelpack/vorelpack-open extension exec entry quoted
  for f in share/mime/packages/vorelpack.xml libexec/vorelpack/vorelpack-open \
           share/icons/hicolor/16x16/mimetypes/application-x-vorelpack-vrp.png \
           share/icons/hicolor/128x128/mimetypes/application-x-vorelpack-vrjob.png; do
    [ -f "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
  done
  [ -x "$opener" ] || { echo "the opener is not executable"; exit 1; }
  for extension in vrp vrjob; do
    entry=$prefix/share/applications/vorelpack-$extension.desktop
    desktop-file-validate "$entry" || { echo "the opener entry is not valid:"; cat "$entry"; exit 1; }
    [ "$(key MimeType "$entry")" = "application/x-vorelpack-$extension;" ] &&
      [ "$(key Terminal "$entry")" = true ] || { echo "the entry opens another type:"; cat "$entry"; exit 1; }
    # A plain path stands as it is; any other is one quoted word given to sh.
    exec=$(key Exec "$entry")
    case $exec in
      'sh "'*'" %f') quoted=${exec#sh }; [ "$(exec_program "${quoted% %f}")" = "$opener" ] ;;
      *) [ "$exec" = "$opener %f" ] ;;
    esac || { echo "the entry runs another opener:"; cat "$entry"; exit 1; }
  done
  if ! grep -qF '<glob pattern="*.vrp"/>' "$prefix/share/mime/packages/vorelpack.xml" ||
     ! grep -qF '<glob pattern="*.vrjob"/>' "$prefix/share/mime/packages/vorelpack.xml"; then
    echo "the MIME package lacks a type"; exit 1
  fi

  # The opener, started elsewhere, unpacks an archive in the archive's folder
  # with the installed packer, and tells its status.
  local work=$scratch/work archives="$scratch/archives 'a' \$b"
  rm -rf "$work" "$archives"
  mkdir -p "$work/src" "$archives"
  echo "packed from $prefix" > "$work/src/hello.txt"
  printf 'ADDFILE(src\\hello.txt,hello.txt)\nPACK(x.vrp)\n' > "$work/job.vrjob"
  (cd "$work" && "$prefix/bin/VorelPack" job.vrjob > /dev/null) || { echo "the installed packer failed"; exit 1; }
  mv "$work/x.vrp" "$archives/x.vrp"
  (cd "$work" && "$opener" "$archives/x.vrp" < /dev/null > "$scratch/opened.txt") ||
    { echo "the opener failed:"; cat "$scratch/opened.txt"; exit 1; }
  cmp -s "$work/src/hello.txt" "$archives/hello.txt" || { echo "the opener did not unpack beside the archive:"; cat "$scratch/opened.txt"; exit 1; }
  [ "$(tail -n 1 "$scratch/opened.txt")" = "VorelPack ended with status 0" ] ||
    { echo "the opener did not tell the status:"; cat "$scratch/opened.txt"; exit 1; }
  [ ! -e "$work/hello.txt" ] || { echo "the opener unpacked where it was started"; exit 1; }
}

# Starts the installed tool as the desktop does, from its entry, with a
# headless script, and waits for it to end (the launcher does not wait).
launch() {
  local prefix=$1
  env XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_DIRS="$scratch/system" \
    VORELPACK_REGISTRY="$scratch/registry.reg" VORELPACK_BACKEND=headless \
    VORELPACK_HEADLESS_SCRIPT="$scratch/script.txt" VORELPACK_HEADLESS_LOG="$scratch/log.txt" \
    gio launch "$prefix/share/applications/VorelPackTool.desktop" 2> "$scratch/errors.txt" ||
    { echo "the desktop could not start the entry:"; cat "$scratch/errors.txt"; exit 1; }
  # The log is made when the tool opens its window; then it runs until no
  # process is the installed program.
  local running process
  for _ in $(seq 600); do
    running=
    for process in /proc/[0-9]*; do
      [ "$(readlink "$process/exe" 2> /dev/null)" = "$prefix/bin/VorelPackTool" ] && running=1
    done
    [ -f "$scratch/log.txt" ] && [ -z "$running" ] && return
    sleep 0.1
  done
  echo "the tool started from $prefix did not end"; exit 1
}

# A Windows-form command cannot hold '"', so the tool is not registered
# from this prefix: it is started (it makes its log), and ends when its empty
# script is used up.
prefix="$scratch/\"quoted\" \$x \`id\`"
install_into "$prefix"
: > "$scratch/script.txt"
launch "$prefix"
rm -f "$scratch/log.txt"

prefix="$scratch/pre fix \$HOME 100% 'q' \`id\`"
install_into "$prefix"
printf 'move 160 112\nclick\nanswer ok\nanswer ok\nmove 160 168\nclick\n' > "$scratch/script.txt"
launch "$prefix"
grep -qF "text=\"Created Association .vrjob\"" "$scratch/log.txt" || { echo "no registration:"; cat "$scratch/log.txt"; exit 1; }
expected="@=\"\\\"$prefix/bin\\\\VorelPack\\\" %1\""
[ "$(grep -cF "$expected" "$scratch/registry.reg")" = 2 ] ||
  { echo "the installed packer is not registered:"; cat "$scratch/registry.reg"; exit 1; }
grep -qF "@=\"$prefix/bin\\\\vrp.ico,0\"" "$scratch/registry.reg" || { echo "the installed icon is not registered"; exit 1; }
echo "installed and registered from $prefix/bin"
