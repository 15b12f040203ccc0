#!/usr/bin/env bash
# Every command's standard output on a full disk (/dev/full): the failure is not a success, it is
# one line on standard error, in the program's words, and exit code 1. A command that failed for
# its own reason keeps its code when even standard error cannot be written.
set -euo pipefail
lotto=$1 source=$2 window=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "output test: $*" >&2; exit 1; }
printf 'frames 2\ndump\n' > "$scratch/script.txt"

commands=("schema" "demo --seed 7" "run $scratch/script.txt" "check $source/screens" "--help"
          "--version" "help" "run --help" "play --help" "check --help")
if [[ $window == ON ]]; then
  commands+=("shot Home --out $scratch/home.png --script $scratch/script.txt")
fi
for command in "${commands[@]}"; do
  set +e
  # shellcheck disable=SC2086
  err=$("$lotto" $command 2>&1 >/dev/full)
  code=$?
  set -e
  name=${command%% *}
  [[ $name == -* ]] && who="lotto" || who="lotto $name"
  [[ $code -eq 1 ]] || fail "lotto $command > /dev/full exited $code: $err"
  [[ $err == "$who: cannot write to standard output: the disk is full" ]] ||
    fail "lotto $command > /dev/full said: $err"
done

set +e
"$lotto" run "$scratch/none.txt" 2>/dev/full
code=$?
set -e
[[ $code -eq 2 ]] || fail "a missing script with standard error full exited $code, not 2"
# And the same commands write all they have when there is room.
[[ $("$lotto" schema | wc -c) -gt 1000 ]] || fail "schema wrote too little"
echo "output test: ${#commands[@]} commands fail honestly on a full disk"
