#!/usr/bin/env bash
# Checks the two manuals as man and the whatis database read them: groff
# finds nothing to warn about, lexgrog finds the NAME line, every option that
# `VorelPack -help` shows and every command the job interpreter knows is in
# the packer's manual, and both manuals have the sections they promise.
# Arguments: the source folder and the built packer.
set -euo pipefail
source_dir=$1
packer=$(realpath "$2")
man_dir=$source_dir/docs/man
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The page as plain ASCII text, as a terminal without UTF-8 shows it: groff's
# hyphens and quotes become '-' and '"', so options can be looked up as typed.
rendered() { LC_ALL=C MANWIDTH=200 man -l "$1" 2>/dev/null; }

# Whole words only: "-h" must not be found inside "-help".
has_word() { grep -qE -- "(^|[^A-Za-z0-9_-])$2([^A-Za-z0-9_-]|\$)" "$1"; }

for page in VorelPack VorelPackTool; do
  file=$man_dir/$page.1
  [ -f "$file" ] || { fail "$file is missing"; continue; }
  LC_ALL=C.UTF-8 man --warnings=all,mac -l "$file" > "$scratch/$page.txt" 2> "$scratch/$page.warnings" ||
    fail "man could not format $page.1"
  if [ -s "$scratch/$page.warnings" ]; then
    fail "groff warns about $page.1:"
    cat "$scratch/$page.warnings"
  fi
  whatis=$(lexgrog "$file" 2>&1) || fail "lexgrog cannot read $page.1: $whatis"
  case $whatis in
    *": \"$page - "*) ;;
    *) fail "lexgrog finds no NAME line for $page in $page.1: $whatis" ;;
  esac
  rendered "$file" > "$scratch/$page.ascii"
done

sections_of() { grep -E '^[A-Z][A-Z ]+$' "$scratch/$1.ascii"; }
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "JOB SCRIPTS" "EXIT STATUS" ENVIRONMENT \
               "THE ARCHIVE FORMAT" EXAMPLES "SEE ALSO"; do
  sections_of VorelPack | grep -qx "$section" || fail "VorelPack.1 has no section $section"
done
for section in NAME SYNOPSIS DESCRIPTION SCREENS "WHAT IT WRITES" SETTINGS "EXIT STATUS" \
               ENVIRONMENT "SEE ALSO"; do
  sections_of VorelPackTool | grep -qx "$section" || fail "VorelPackTool.1 has no section $section"
done

# Every option of the usage text, spelt as it is there.
(cd "$scratch" && "$packer" -help) > "$scratch/help.txt" || fail "VorelPack -help ended with $?"
options=$(grep -oE -- '(^|[ (,])--?[a-z]+' "$scratch/help.txt" | sed 's/^[ (,]//' | sort -u)
[ "$(echo "$options" | wc -l)" -ge 6 ] || fail "too few options found in the usage: $options"
for option in $options; do
  has_word "$scratch/VorelPack.ascii" "$option" || fail "option $option of -help is not in VorelPack.1"
done

# Every command word the job interpreter compares with.
commands=$(grep -oE 'EqualIgnoreCase\(command, "[A-Z_]+"\)' "$source_dir/packer/Internals.cpp" |
           sed -E 's/.*"([A-Z_]+)".*/\1/' | sort -u)
[ "$(echo "$commands" | wc -l)" -ge 10 ] || fail "too few job commands found: $commands"
for command in $commands; do
  has_word "$scratch/VorelPack.ascii" "$command" || fail "job command $command is not in VorelPack.1"
done

# The variables the tool's manual names must be the ones the programs read.
for variable in $(grep -oE 'VORELPACK_[A-Z_]+' "$scratch/VorelPackTool.ascii" "$scratch/VorelPack.ascii" |
                  sed -E 's/.*://; s/DRIVE_[A-Z]$/DRIVE_/' | sort -u); do
  grep -rqE "\"$variable" "$source_dir/win32" "$source_dir/tool" "$source_dir/packer" ||
    fail "the manuals name $variable, which no program reads"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "both manuals pass: no groff warning, NAME lines found, $(echo $options | wc -w) options and $(echo $commands | wc -w) job commands documented"
