#!/usr/bin/env bash
# Installs the build into a scratch prefix and starts the installed tool as
# its desktop entry does: in the entry's folder, on the headless backend,
# with a script that registers the file types and ends. The installed tool
# must find the installed Resources folder and register the installed packer.
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix

cmake --install "$build" --prefix "$prefix" > /dev/null
for f in bin/VorelPack bin/VorelPackTool bin/vrp.ico bin/vrjob.ico share/vorelpack/Resources/skin1/colours.dat \
         share/vorelpack/Resources/dark/colours.dat share/vorelpack/Resources/Pointers/Arrow.cur \
         share/applications/VorelPackTool.desktop; do
  [ -f "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
entry=$prefix/share/applications/VorelPackTool.desktop
if command -v desktop-file-validate > /dev/null; then desktop-file-validate "$entry"; fi

folder=$(sed -n 's/^Path=//p' "$entry")
program=$(sed -n 's/^Exec="\(.*\)"$/\1/p' "$entry")
[ "$folder" = "$prefix/bin" ] || { echo "the entry starts the tool in $folder"; exit 1; }
[ "$program" = "$prefix/bin/VorelPackTool" ] || { echo "the entry runs $program"; exit 1; }

printf 'move 160 112\nclick\nanswer ok\nanswer ok\nmove 160 168\nclick\n' > "$scratch/script.txt"
status=0
(cd "$folder" && env XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" \
   XDG_DATA_DIRS="$scratch/system" VORELPACK_REGISTRY="$scratch/registry.reg" VORELPACK_BACKEND=headless \
   VORELPACK_HEADLESS_SCRIPT="$scratch/script.txt" VORELPACK_HEADLESS_LOG="$scratch/log.txt" \
   "$program" 2> "$scratch/errors.txt") || status=$?
[ "$status" = 0 ] || { echo "the installed tool ended with status $status"; cat "$scratch/errors.txt"; exit 1; }
grep -qF "text=\"Created Association .vrjob\"" "$scratch/log.txt" || { echo "no registration:"; cat "$scratch/log.txt"; exit 1; }
expected="@=\"\\\"$prefix/bin\\\\VorelPack\\\" %1\""
[ "$(grep -cF "$expected" "$scratch/registry.reg")" = 2 ] ||
  { echo "the installed packer is not registered:"; cat "$scratch/registry.reg"; exit 1; }
grep -qF "@=\"$prefix/bin\\\\vrp.ico,0\"" "$scratch/registry.reg" || { echo "the installed icon is not registered"; exit 1; }
echo "installed and registered from $prefix/bin"
