#!/usr/bin/env bash
# Checks what the project's scripts say and answer where a newcomer first meets them, one script per
# run: `tool_scripts.sh SOURCE_ROOT run|weak-symbols|room-frame-table|circles-cost`. Prints each failed check and
# exits 1 when there is one.
set -uo pipefail
root=$1
failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}
# expect NAME STATUS PATTERN COMMAND...: the command ends with STATUS and its output (both streams)
# matches the extended regular expression PATTERN.
expect() {
  local name=$1 status=$2 pattern=$3 out got
  shift 3
  out=$("$@" 2>&1)
  got=$?
  [ "$got" = "$status" ] || fail "$name: status $got, not $status; output:"$'\n'"$out"
  grep -Eq -- "$pattern" <<<"$out" || fail "$name: output does not match /$pattern/:"$'\n'"$out"
}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

case "$2" in
  run)
    # The last step's line says what the program does with the arguments given (sourced, the script
    # only defines its functions; one that would run its steps is not sourced).
    grep -q '^\[ "${BASH_SOURCE\[0\]}" != "$0" \] || main "$@"$' "$root/scripts/run" ||
      { fail "scripts/run runs its steps when sourced"; exit 1; }
    step() { (unset DISPLAY WAYLAND_DISPLAY; [ -z "$1" ] || export DISPLAY=$1; shift
      source "$root/scripts/run"; last_step "$@"); }
    expect "--help" 0 "^4/4 listing the program's options: it starts nothing" step "" --help
    expect "-h with a display" 0 "^4/4 listing the program's options" step :1 -game x.ios -h
    expect "headless" 0 "^4/4 running the game headless" step "" -game x.ios
    expect "in a window" 0 "^4/4 running the game in a window" step :1
    out=$(step "" --help)
    grep -q "running" <<<"$out" && fail "--help says the game runs: $out"
    ;;
  weak-symbols)
    check=$root/scripts/check-weak-symbols
    mkdir -p "$scratch/empty" "$scratch/clean"
    printf 'int strong(void) { return 1; }\n' >"$scratch/clean.c"
    cc -c "$scratch/clean.c" -o "$scratch/clean/clean.o" || fail "cc cannot compile the fixture"
    : >"$scratch/empty.txt"
    printf '%s\n\n' "$scratch/clean/clean.o" >"$scratch/list.txt"
    expect "no argument" 2 "^usage: " "$check"
    expect "a missing folder" 2 "no-such-folder: no such folder or file" "$check" "$scratch/no-such-folder"
    expect "a folder without objects" 1 "no object files in .*: nothing checked" "$check" "$scratch/empty"
    expect "an empty list" 1 "nothing checked" "$check" "$scratch/empty.txt"
    expect "a clean folder" 0 "^no weak definitions in 1 object file$" "$check" "$scratch/clean"
    expect "a clean list" 0 "^no weak definitions in 1 object file$" "$check" "$scratch/list.txt"
    ;;
  room-frame-table)
    # Answers at once, building nothing.
    table=$root/bench/room-frame-table
    expect "--help" 0 "^  bench/room-frame-table \[--build DIR\]" "$table" --help
    expect "-h" 0 "--rooms plays and prints only the rooms named" "$table" -h
    expect "an unknown option" 2 "unknown option --roms \(--help lists the options\)" "$table" --roms x
    ;;
  circles-cost)
    # Answers at once, building and packing nothing.
    cost=$root/bench/circles-cost
    expect "--help" 0 "^  bench/circles-cost \[--build DIR\]" "$cost" --help
    expect "an unknown option" 2 "unknown option --round \(--help lists the options\)" "$cost" --round 2
    expect "no rounds" 2 "^--rounds takes a number of 1 or more$" "$cost" --rounds 0
    expect "rounds that are no number" 2 "^--rounds takes a number of 1 or more$" "$cost" --rounds two
    ;;
  *)
    fail "no checks for $2"
    ;;
esac
exit "$failed"
