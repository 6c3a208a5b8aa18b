#!/usr/bin/env bash
# Sources the bash completion of VorelPack and asks it, as bash would, for
# the words of command lines typed in a scratch folder of sample files;
# each case lists what must be offered, in sorted order, one word per '|'.
# Argument: the completion file.
set -uo pipefail
completion=$(realpath "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1

mkdir -p "my docs" sub/deeper
touch a.vrp B.VRP job.vrjob Old.VRJOB notes.txt "with blank.vrp" 'star*.vrp' sub/x.vrp sub/y.txt \
      "my docs/σημείωση.txt" archive.vrp.bak

# shellcheck source=/dev/null
source "$completion" || { echo "FAIL: the completion cannot be sourced"; exit 1; }
registered=$(complete -p VorelPack 2>&1)
[ "$registered" = "complete -F _VorelPack VorelPack" ] || { echo "FAIL: VorelPack is not registered: $registered"; exit 1; }

failures=0
# check EXPECTED WORD... : the last word is the one being completed.
check() {
  local expected=$1
  shift
  COMP_WORDS=(VorelPack "$@")
  COMP_CWORD=$#
  COMP_LINE="VorelPack $*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _VorelPack VorelPack "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd '|')
  if [ "$got" != "$expected" ]; then
    echo "FAIL: VorelPack $*"
    echo "  expected: $expected"
    echo "  got:      $got"
    failures=$((failures + 1))
  fi
}

# The first argument: options after '-', else archives, jobs and folders.
check '-about|-help|-list|-pack|-test' -
check '-list' -l
check '-pack' -p
check '' -x
check 'B.VRP|Old.VRJOB|a.vrp|job.vrjob|my docs|star*.vrp|sub|with blank.vrp' ''
check 'with blank.vrp' w
check 'with blank.vrp' '"w'
check 'sub/deeper|sub/x.vrp' sub/
# -list and -test: archives and folders, once.
check 'B.VRP|a.vrp|my docs|star*.vrp|sub|with blank.vrp' -list ''
check 'B.VRP|a.vrp|my docs|star*.vrp|sub|with blank.vrp' -TEST ''
check 'sub/deeper|sub/x.vrp' -test sub/
check '' -list a.vrp ''
# -pack: -z or the archive, then any file or folder.
check '-z' -pack -
check 'B.VRP|a.vrp|my docs|star*.vrp|sub|with blank.vrp' -pack ''
check 'B.VRP|a.vrp|my docs|star*.vrp|sub|with blank.vrp' -pack -z ''
check 'B.VRP|Old.VRJOB|a.vrp|archive.vrp.bak|job.vrjob|my docs|notes.txt|star*.vrp|sub|with blank.vrp' -pack new.vrp ''
check 'B.VRP|Old.VRJOB|a.vrp|archive.vrp.bak|job.vrjob|my docs|notes.txt|star*.vrp|sub|with blank.vrp' -PACK -Z new.vrp ''
check 'notes.txt' -pack -z new.vrp a.vrp n
check 'my docs' -pack new.vrp notes.txt my
check 'my docs/σημείωση.txt' -pack new.vrp 'my docs/'
check 'sub/deeper|sub/x.vrp|sub/y.txt' -pack new.vrp sub/
# Nothing after a bare archive or job, or after -about and -help.
check '' a.vrp ''
check '' -about ''
check '' -help ''

if [ "$failures" -gt 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "all completion cases pass"
