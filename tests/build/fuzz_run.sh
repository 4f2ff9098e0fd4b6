#!/usr/bin/env bash
# Checks that scripts/fuzz-run saves and prints the input that makes a fuzz target fail:
# `fuzz_run.sh SOURCE_ROOT PROBE crash|hang|exit [WORKERS]` runs the probe target
# (tests/build/fuzz_probe.cpp) over seeds that hold that input among others, in one process or in
# WORKERS. Prints each failed check and exits 1 when there is one.
set -uo pipefail
root=$1 probe=$2 failure=$3 workers=${4:-1}
failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/seeds" "$scratch/out"
for seed in a bb ccc dddd "$failure" eeeee ffffff; do printf '%s' "$seed" >"$scratch/seeds/$seed"; done
# A hang past a limit of 2 s, within the test's own time.
out=$(TMPDIR=$scratch "$root/scripts/fuzz-run" "$probe" 5 --workers "$workers" --corpus "$scratch/seeds" --timeout 2 \
  --out "$scratch/out" 2>&1)
status=$?
echo "$out"
[ $status -eq 1 ] || fail "the run ended with status $status, not 1"
grep -q "^fuzz: fuzz_probe: FAILED" <<<"$out" || fail "no line says the run failed"
encoded=$(printf '%s' "$failure" | base64)
grep -qx "  $encoded" <<<"$out" || fail "the input \"$failure\" is not printed in base64 ($encoded)"
# A fault as the process ends is found by replaying the inputs the process ran: the sequence it
# shrinks to is the one input, replayed so.
case "$failure" in
  crash) pattern='crash-*' replay="replay it with: $probe" ;;
  hang) pattern='timeout-*' replay="replay it with: $probe" ;;
  exit) pattern='sequence/*' replay="replay them with: $probe -detect_leaks=0 -timeout=2" ;;
esac
saved=("$scratch/out"/$pattern)
if [ -f "${saved[0]}" ]; then
  [ ${#saved[@]} -eq 1 ] || fail "more than one input saved as $pattern: ${saved[*]}"
  [ "$(cat "${saved[0]}")" = "$failure" ] || fail "the saved input ${saved[0]} holds $(cat "${saved[0]}")"
  grep -qF "$replay ${saved[0]}" <<<"$out" || fail "no line says how to replay ${saved[0]}"
else
  fail "no $pattern file in the output folder"
fi
# The run leaves nothing of its own behind in TMPDIR but the output folder it was given.
left=$(find "$scratch" -mindepth 1 -maxdepth 1 ! -name seeds ! -name out)
[ -z "$left" ] || fail "the run left $left"
exit $failed
