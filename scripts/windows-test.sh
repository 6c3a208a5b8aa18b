#!/usr/bin/env bash
# The Windows stage: cross-builds the programs with mingw-w64 and checks them
# under wine in a private prefix. Needs the Linux build in build/ (the release
# stage), whose packer and end-to-end harness it compares against.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${VORELPACK_JOBS:-$(nproc)}
root=$PWD
wine=$(command -v wine64 || true)
[ -n "$wine" ] || wine=/usr/lib/wine/wine64
wineserver=$(command -v wineserver || true)
[ -n "$wineserver" ] || wineserver=/usr/lib/wine/wineserver

deps=$(bash scripts/windows-deps.sh)
cmake -S . -B build-windows --toolchain cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
  -DVORELPACK_WINDOWS_DEPS="$deps"
cmake --build build-windows -j"$jobs" --target VorelPack VorelPackTool packer_tests
cmake --build build -j"$jobs" --target VorelPack e2e_tests
bin=$root/build-windows/bin

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vorelpack-windows.XXXXXX")
cleanup() {
  [ -n "${WINEPREFIX:-}" ] && "$wineserver" -k 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

step() { echo "-- $*"; }

# Only the system's DLLs: everything else is linked in.
step "the programs need only system DLLs"
for program in "$bin"/VorelPack.exe "$bin"/VorelPackTool.exe "$bin"/packer_tests.exe; do
  dlls=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z')
  echo "$(basename "$program"): $(echo $dlls)"
  for dll in $dlls; do
    case $dll in
      kernel32.dll | user32.dll | gdi32.dll | advapi32.dll | shell32.dll | msvcrt.dll | \
        ole32.dll | comdlg32.dll | winmm.dll | imm32.dll | version.dll | setupapi.dll | \
        oleaut32.dll | ws2_32.dll | shlwapi.dll) ;;
      api-ms-win-*) ;;
      *) echo "$(basename "$program") needs $dll, which Windows does not have" >&2; exit 1 ;;
    esac
  done
done

# In a folder with a blank in its path, as under Program Files.
# The packer's names are UTF-8 bytes; the tool's texts are single-byte Greek.
step "the manifests set the code pages"
packer_text=$(strings "$bin/VorelPack.exe")
tool_text=$(strings "$bin/VorelPackTool.exe")
grep -q '<activeCodePage [^>]*>UTF-8<' <<<"$packer_text"
grep -q '<longPathAware [^>]*>true<' <<<"$packer_text"
if grep -q activeCodePage <<<"$tool_text"; then
  echo "the tool's manifest must keep the system's code page" >&2
  exit 1
fi

step "cmake --install lays out the folder to zip"
dist="$scratch/Program Files/VorelPack"
cmake --install build-windows --prefix "$dist" >/dev/null
for f in VorelPack.exe VorelPackTool.exe vrp.ico vrjob.ico Resources/skin1; do
  [ -e "$dist/$f" ] || { echo "the installed folder lacks $f" >&2; exit 1; }
done

# A private wine prefix, made once for the whole stage; no dialogs, no
# display, and the Windows build's programs run by wine's 64-bit loader.
export WINEPREFIX=$scratch/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
unset DISPLAY WAYLAND_DISPLAY
step "starting a wine prefix"
"$wine" wineboot -i >/dev/null 2>&1
export VORELPACK_E2E_WINE=$wine

step "the packer's portable unit tests as a Windows program"
# (Windows allows no control characters in file names, which one test gives
# its files.)
(cd "$scratch" && "$wine" "$bin/packer_tests.exe" --gtest_brief=1 \
  --gtest_filter='-Messages.ArchiveNamesAndHeaderFieldsAreShownEscapedAndFilesKeepTheirNames')

step "the packer's end-to-end cases against VorelPack.exe"
VORELPACK_E2E_WINDOWS_EXE=$bin/VorelPack.exe "$root/build/bin/e2e_tests" \
  --gtest_filter='Cases/PackerCase.*:Options.*' --gtest_brief=1

# At a file-size limit, wine's WriteFile writes part and answers success: the
# packer must take the short count as the failure it is, wherever it writes
# (the archive, a compressed archive, an extracted file), and leave nothing.
step "a write cut short at a size limit fails"
limited() {
  local folder=$1 left=$2
  shift 2
  local status=0
  (cd "$folder" && bash -c 'ulimit -f 100; trap "" XFSZ; exec "$@"' limited "$wine" "$bin/VorelPack.exe" "$@") \
    >"$folder/run.out" 2>&1 || status=$?
  if [ "$status" -ne 1 ] || ! grep -q "Error : Cannot write" "$folder/run.out" || [ -e "$folder/$left" ]; then
    echo "status $status, $left left: $(cat "$folder/run.out")" >&2
    exit 1
  fi
}
mkdir -p "$scratch/limit/plain" "$scratch/limit/compressed" "$scratch/limit/extract"
for folder in plain compressed; do head -c 300000 /dev/urandom >"$scratch/limit/$folder/big.bin"; done
printf 'ADDFILE(big.bin,big.bin)\nPACK(out.vrp)\n' >"$scratch/limit/plain/job.vrjob"
printf 'COMPRESS=ON\nADDFILE(big.bin,big.bin)\nPACK(out.vrp)\n' >"$scratch/limit/compressed/job.vrjob"
limited "$scratch/limit/plain" out.vrp job.vrjob
limited "$scratch/limit/compressed" out.vrp job.vrjob
(cd "$scratch/limit/plain" && "$wine" "$bin/VorelPack.exe" job.vrjob >/dev/null)
limited "$scratch/limit/extract" big.bin '..\plain\out.vrp'

# The same job run by both builds gives the same archive, byte for byte, and
# each build restores the other's archive.
step "both builds make the same archives"
same_archives() {
  local name=$1 tree=$2 job=$3
  for side in linux windows; do
    mkdir -p "$scratch/$name-$side"
    cp -r "$tree" "$scratch/$name-$side/"
    printf '%s' "$job" > "$scratch/$name-$side/job.vrjob"
  done
  (cd "$scratch/$name-linux" && "$root/build/bin/VorelPack" job.vrjob >/dev/null)
  (cd "$scratch/$name-windows" && "$wine" "$bin/VorelPack.exe" job.vrjob >/dev/null)
  cmp "$scratch/$name-linux/out.vrp" "$scratch/$name-windows/out.vrp"
  mkdir "$scratch/$name-linux/back" "$scratch/$name-windows/back"
  (cd "$scratch/$name-linux/back" && "$root/build/bin/VorelPack" ../../$name-windows/out.vrp >/dev/null)
  (cd "$scratch/$name-windows/back" && "$wine" "$bin/VorelPack.exe" ..\\..\\$name-linux\\out.vrp >/dev/null)
  diff -r "$tree" "$scratch/$name-linux/back/$(basename "$tree")"
  diff -r "$tree" "$scratch/$name-windows/back/$(basename "$tree")"
  echo "$name: $(stat -c %s "$scratch/$name-linux/out.vrp") bytes, the same from both builds"
}
same_archives demo "$root/examples/sample" $'COMPRESS=ON\nADDDIR(sample)\nPACK(out.vrp)\n'
mixed=$scratch/mixed/names
mkdir -p "$mixed/Sub Folder/άλφα" "$mixed/lower"
for name in B.txt a.txt Z.txt _under.txt "d e,f;g!.txt" "x(1)+[2]{3}#@~'.txt" Δέλτα.txt γάμμα.txt \
  "Sub Folder/Readme.TXT" "Sub Folder/readme2.txt" "Sub Folder/άλφα/Ωμέγα.bin" lower/UPPER.md; do
  printf '%s\n' "$name" > "$mixed/$name"
done
same_archives mixed "$mixed" $'ADDDIR(names)\nPACK(out.vrp)\n'

# The tool under wine on a private X server: it starts, a real click on
# Associate registers both types per user (read back through the classes
# root), opening a .vrp through the registered command extracts it, and Exit
# ends the tool with status 0.
step "the tool under wine and Xvfb"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
xvfb=$!
trap 'cleanup; kill $xvfb 2>/dev/null' EXIT
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$scratch/display")
# The wine session so far had no display; the tool's must have one.
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w

# Polls for up to a minute, as a loaded machine may need.
wait_for() {
  local i
  for i in $(seq 600); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  echo "gave up waiting for: $*" >&2
  return 1
}
window_of() { xdotool search --onlyvisible --name "$1" | head -n1; }
# Clicks at x,y of the named window's top-left corner. The window gets the
# focus first: without a window manager, a closed message box leaves it
# nowhere, and the first click would only activate the window.
click_in() {
  local id
  id=$(window_of "$1")
  eval "$(xdotool getwindowgeometry --shell "$id")"
  xdotool windowfocus --sync "$id"
  xdotool mousemove $((X + $2)) $((Y + $3)) click 1
}
# Answers the message box with the given text with Return.
answer_box() {
  wait_for xdotool search --onlyvisible --name '^ $'
  local box
  box=$(window_of '^ $')
  xdotool windowfocus --sync "$box" key Return
  wait_for bash -c "! xdotool search --onlyvisible --name '^ \$' | grep -qx $box"
}

(cd "$dist" && exec "$wine" VorelPackTool.exe) &
tool=$!
title='VorelPack Tool'
wait_for window_of "$title"
sleep 1
click_in "$title" 160 112  # Associate
answer_box
answer_box
# Wine's classes root does not merge the user's classes as Windows does, so
# the keys are read where the tool wrote them.
packer_path=$(printf 'Z:%s/VorelPack.exe' "$dist" | tr / '\\')
for type in vrp vrjob; do
  "$wine" reg query "HKCU\\Software\\Classes\\.$type" /s | tr -d '\r' >"$scratch/reg-$type"
  grep -qF "\"$packer_path\" %1" "$scratch/reg-$type" || { cat "$scratch/reg-$type"; exit 1; }
done
echo "both types registered: \"$packer_path\" %1"
# The registered command on an archive, as the shell runs it: the quoted
# program path (with its blank) is one word, %1 the file. (Wine's shell looks
# for associations among the machine's classes only, so it is started here.)
command=$(sed -n 's/^ *(Default) *REG_SZ *//p' "$scratch/reg-vrp" | grep -F "$packer_path")
program=${command#\"}
program=${program%%\"*}
arguments=${command#*\" }
mkdir -p "$scratch/open"
cp "$scratch/mixed-linux/out.vrp" "$scratch/open/archive.vrp"
ln -sfn "$scratch/open" "$WINEPREFIX/dosdevices/v:"
(cd "$scratch/open" && "$wine" "$program" ${arguments/\%1/V:\\archive.vrp} >/dev/null)
diff -r "$mixed" "$scratch/open/names"
click_in "$title" 160 168  # Exit
wait "$tool"
echo "the tool registered both types, its command extracted an archive, and Exit ended it with status 0"
