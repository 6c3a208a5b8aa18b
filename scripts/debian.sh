#!/usr/bin/env bash
# Builds the Debian package from a copy of this tree (so the tree stays as it
# is), checks it with lintian, installs it, checks what the installed package
# must do for a user who never started VorelPackTool, and removes and purges
# it. Whatever fails, the package is purged and the scratch folder removed on
# the way out, so the machine is left as it was found. Needs root, or sudo.
set -euo pipefail
cd "$(dirname "$0")/.."
tree=$PWD

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)

# The stage installs and purges the package: one the machine already has
# would not be left as it was.
if [ "$(dpkg-query -W -f='${db:Status-Status}' vorelpack 2> /dev/null || true)" != not-installed ] &&
   dpkg-query -W vorelpack > /dev/null 2>&1; then
  echo "the package vorelpack is on this machine already; purge it first (dpkg -P vorelpack)"
  exit 1
fi

scratch=$(mktemp -d)
installed=
server=
finish() {
  local status=$?
  if [ -n "$server" ]; then kill "$server" 2> /dev/null || true; wait "$server" 2> /dev/null || true; fi
  if [ -n "$installed" ]; then
    "${as_root[@]}" dpkg -P vorelpack > /dev/null || { echo "could not purge vorelpack"; status=1; }
  fi
  rm -rf "$scratch"
  exit "$status"
}
trap finish EXIT

fail() { echo "debian: $*"; exit 1; }

# --- Build, from a copy of the files git knows (changed ones as they are now).
version=$(dpkg-parsechangelog -l debian/changelog -S Version)
architecture=$(dpkg --print-architecture)
copy=$scratch/vorelpack-$version
mkdir "$copy"
if git -C "$tree" rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  git -C "$tree" ls-files -z --cached --others --exclude-standard |
    tar -C "$tree" --null --ignore-failed-read -T - -cf - | tar -C "$copy" -xf -
else
  tar -C "$tree" --exclude='./build*' --exclude='./obj-*' -cf - . | tar -C "$copy" -xf -
fi
start=$SECONDS
(cd "$copy" && DEB_BUILD_OPTIONS="nocheck noautodbgsym parallel=$(nproc)" dpkg-buildpackage -us -uc -b) > "$scratch/build.log" 2>&1 ||
  { tail -n 60 "$scratch/build.log"; fail "dpkg-buildpackage failed"; }
echo "package built in $((SECONDS - start)) s"
deb=$scratch/vorelpack_${version}_${architecture}.deb
[ -f "$deb" ] || fail "no $deb"

# --- lintian: errors fail the stage; what is left is shown.
start=$SECONDS
lintian --fail-on error --display-info "$deb" || fail "lintian reports errors"
echo "lintian took $((SECONDS - start)) s"
start=$SECONDS

# --- Install, and use it as a user who never ran the tool would.
installed=1
"${as_root[@]}" dpkg -i "$deb" > /dev/null
for f in /usr/bin/VorelPack /usr/bin/VorelPackTool /usr/share/vorelpack/Resources/skin1/colours.dat \
         /usr/share/mime/packages/vorelpack.xml /usr/share/applications/VorelPackTool.desktop \
         /usr/share/applications/vorelpack-vrp.desktop /usr/share/applications/vorelpack-vrjob.desktop \
         /usr/share/icons/hicolor/48x48/mimetypes/application-x-vorelpack-vrp.png \
         /usr/share/icons/hicolor/48x48/mimetypes/application-x-vorelpack-vrjob.png; do
  [ -f "$f" ] || fail "not installed: $f"
done

home=$scratch/home
mkdir "$home"
# A user's session with nothing of its own: only HOME and the search path.
fresh() { env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$home" LANG=C.UTF-8 "$@"; }

# The example job, run by the installed packer in a copy of the examples.
work=$scratch/work
mkdir "$work"
cp -r examples/demo.vrjob examples/sample "$work/"
(cd "$work" && fresh VorelPack demo.vrjob) > "$scratch/job.out" || { cat "$scratch/job.out"; fail "the example job failed"; }
diff -r examples/sample "$work/restored/sample" || fail "the example job did not restore the sample tree"
[ -f "$work/demo.vrp" ] || fail "the example job made no archive"

# What the desktop knows of the two types, for that user.
for pair in vrp:"$work/demo.vrp" vrjob:"$work/demo.vrjob"; do
  extension=${pair%%:*} file=${pair#*:}
  type=$(fresh xdg-mime query filetype "$file")
  [ "$type" = "application/x-vorelpack-$extension" ] || fail "xdg-mime takes $file for '$type'"
  entry=$(fresh xdg-mime query default "application/x-vorelpack-$extension")
  [ "$entry" = "vorelpack-$extension.desktop" ] || fail "the default for .$extension is '$entry'"
done

# Every manual the package installs is found by man, and every completion
# file loads in bash.
while IFS= read -r path; do
  case $path in
    /usr/share/man/man[1-8]/*)
      name=${path##*/} name=${name%.gz} name=${name%.[1-8]}
      [ "$(fresh man -w "$name")" = "$path" ] || fail "man does not find $path as $name" ;;
    /usr/share/bash-completion/completions/?*)
      [ -d "$path" ] || fresh bash -c "source '$path'" || fail "$path does not load in bash" ;;
  esac
done < <(dpkg -L vorelpack)

# The installed tool, headless, to its first screen: it must find the
# installed Resources folder and fonts, and draw what the tests' golden
# picture of that screen shows. It is started in its folder, as its desktop
# entry starts it: it registers the packer it finds there.
tool() { (cd /usr/bin && fresh VORELPACK_BACKEND=headless "$@" VorelPackTool); }
printf 'snapshot first.png\nclose\n' > "$scratch/first.txt"
tool VORELPACK_HEADLESS_SCRIPT="$scratch/first.txt" VORELPACK_HEADLESS_LOG="$scratch/first.log" > "$scratch/tool.out" 2>&1 ||
  { cat "$scratch/tool.out"; fail "the installed tool failed"; }
[ "$(cat "$scratch/first.log")" = "snapshot first.png" ] || { cat "$scratch/first.log"; fail "the tool's first screen was not reached"; }
cmp -s "$scratch/first.png" tests/app/golden/skin1-associate.png || fail "the installed tool's first screen differs from tests/app/golden/skin1-associate.png"

# --- Opening files from the desktop: gio open and xdg-open (its generic
# mode) on a private X server, with xterm as the terminal the entries ask
# for; it keeps a log of what it shows and takes a Return sent to it.
exec {number}<> <(:)
Xvfb -displayfd "$number" -screen 0 800x600x24 -nolisten tcp > /dev/null 2>&1 &
server=$!
read -r -t 30 -u "$number" display || fail "Xvfb gave no display number"
exec {number}>&-
printf '*logging: true\n*logFile: %s\n*allowSendEvents: true\n' "$scratch/terminal.log" > "$scratch/terminal-resources"
desktop() { fresh DISPLAY=":$display" XENVIRONMENT="$scratch/terminal-resources" "$@"; }

# Opens a file with an opener; the opener script that the terminal runs is
# checked while it waits for Return, then Return is sent and it must end.
open_with() {
  local expected_script=$1 file=$2
  shift 2
  rm -f "$scratch/terminal.log"
  desktop "$@" "$file" > "$scratch/open.out" 2>&1 < /dev/null &
  local opener=$! running= process
  for _ in $(seq 300); do
    grep -qs "ended with status" "$scratch/terminal.log" && break
    sleep 0.1
  done
  grep -qs "VorelPack ended with status 0" "$scratch/terminal.log" ||
    { cat "$scratch/open.out" "$scratch/terminal.log" 2> /dev/null; fail "$* did not run the packer on $file"; }
  for process in /proc/[0-9]*; do
    { tr '\0' ' ' < "$process/cmdline"; } 2> /dev/null | grep -qF "$expected_script $file" && running=1
  done
  [ -n "$running" ] || fail "$* opened $file with another opener than $expected_script"
  for window in $(desktop xdotool search --class xterm 2> /dev/null); do
    # One terminal has several windows; some take no keys.
    desktop xdotool key --window "$window" Return > /dev/null 2>&1 || true
  done
  wait "$opener" || fail "$* ended with a failure"
  for _ in $(seq 100); do
    [ -z "$(desktop xdotool search --class xterm 2> /dev/null)" ] && return
    sleep 0.1
  done
  fail "the terminal stayed open after Return"
}

system_opener=/usr/libexec/vorelpack/vorelpack-open
mkdir "$work/opened"
mv "$work/demo.vrp" "$work/opened/"
open_with "$system_opener" "$work/opened/demo.vrp" gio open
diff -r examples/sample "$work/opened/sample" || fail "opening the archive did not extract it beside itself"
rm -rf "$work/restored" "$work/opened/sample"
open_with "$system_opener" "$work/demo.vrjob" xdg-open
diff -r examples/sample "$work/restored/sample" || fail "opening the job did not run it in its folder"

# The user's own registration, made by the installed tool, comes first.
printf 'move 160 112\nclick\nanswer ok\nanswer ok\nclose\n' > "$scratch/register.txt"
tool VORELPACK_HEADLESS_SCRIPT="$scratch/register.txt" VORELPACK_HEADLESS_LOG="$scratch/register.log" > "$scratch/tool.out" 2>&1 ||
  { cat "$scratch/tool.out" "$scratch/register.log"; fail "the installed tool could not register the types"; }
grep -qF 'Created Association .vrjob' "$scratch/register.log" || { cat "$scratch/register.log"; fail "no registration"; }
rm -rf "$work/opened/sample"
open_with "$home/.local/share/vorelpack/open-vrp" "$work/opened/demo.vrp" gio open
diff -r examples/sample "$work/opened/sample" || fail "the user's registration did not extract the archive"
kill "$server"; wait "$server" 2> /dev/null || true; server=

# --- Remove, purge, and check that nothing the package installed is left.
dpkg -L vorelpack > "$scratch/files"
"${as_root[@]}" dpkg -r vorelpack > /dev/null
# Without configuration files the removal leaves nothing to purge.
if dpkg-query -W vorelpack > /dev/null 2>&1; then "${as_root[@]}" dpkg -P vorelpack > /dev/null; fi
installed=
left=0
while IFS= read -r path; do
  [ -e "$path" ] || [ -L "$path" ] || continue
  # A folder stays when another package owns it or it holds other files.
  if [ -d "$path" ] && { dpkg -S "$path" > /dev/null 2>&1 || [ -n "$(ls -A "$path")" ]; }; then continue; fi
  echo "left after purge: $path"
  left=1
done < "$scratch/files"
[ "$left" = 0 ] || fail "the purged package left files"
rm -rf "$home" && mkdir "$home"
type=$(fresh xdg-mime query filetype "$work/demo.vrjob")
[ "$type" != application/x-vorelpack-vrjob ] || fail "the purged package's MIME type is still known"
echo "installed, exercised and purged in $((SECONDS - start)) s"
echo "package vorelpack $version: built, lintian-clean of errors, installed, exercised and purged"
