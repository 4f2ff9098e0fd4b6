#!/usr/bin/env bash
# Fails when an object file of the shipped program starts a thread other than through the engine's
# one thread wrapper (runner/platform/Platform_Thread.cpp): no other object may refer to
# pthread_create or to std::thread's start.
# Argument: a file that lists the object files one per line.
set -euo pipefail
list=$1
checked=0
failed=0
while IFS= read -r object; do
  [ -n "$object" ] || continue
  checked=$((checked + 1))
  case "$object" in */Platform_Thread.cpp.o) continue ;; esac
  if [ ! -f "$object" ]; then
    echo "$object: no such object file (build the program first)"
    failed=1
    continue
  fi
  found=$(nm -u "$object" | awk '{ print $NF }' | grep -E '^(pthread_create|_ZNSt6thread15_M_start_thread)' || true)
  if [ -n "$found" ]; then
    echo "$object starts a thread of its own:"
    echo "$found" | c++filt | sed 's/^/  /'
    failed=1
  fi
done <"$list"
if [ "$checked" -eq 0 ]; then
  echo "threads_through_wrapper.sh: $list names no object file: nothing checked"
  exit 1
fi
exit $failed
